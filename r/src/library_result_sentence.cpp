// The library's src/calculator/result_sentence.cpp, compiled under the package's
// floating-point rules.
#include "floating_point_rules.h"
// The rules come first.
#include "calculator/result_sentence.cpp"
