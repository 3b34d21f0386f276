// The library's src/number_text/nearest_double.cpp, compiled under the package's
// floating-point rules.
#include "floating_point_rules.h"
// The rules come first. Including a .cpp is the point: the package compiles
// the library's own source in this unit, under those rules.
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "number_text/nearest_double.cpp"
