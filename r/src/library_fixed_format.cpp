// The library's src/number_text/fixed_format.cpp, compiled under the package's
// floating-point rules.
#include "floating_point_rules.h"
// The rules come first. Including a .cpp is the point: the package compiles
// the library's own source in this unit, under those rules.
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "number_text/fixed_format.cpp"
