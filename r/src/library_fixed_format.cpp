// The library's src/number_text/fixed_format.cpp, compiled under the package's
// floating-point rules.
#include "floating_point_rules.h"
// The rules come first.
#include "number_text/fixed_format.cpp"
