// The library's src/number_text/nearest_double.cpp, compiled under the package's
// floating-point rules.
#include "floating_point_rules.h"
// The rules come first.
#include "number_text/nearest_double.cpp"
