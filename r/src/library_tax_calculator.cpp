// The library's src/calculator/tax_calculator.cpp, compiled under the package's
// floating-point rules.
#include "floating_point_rules.h"
// The rules come first.
#include "calculator/tax_calculator.cpp"
