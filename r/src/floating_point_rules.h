// The library's floating-point rules, for every file that the package
// compiles: each amount is one exact IEEE operation, never fused into a
// multiply-add, and no fast-math shortcut applies. The library's own build
// says so with -ffp-contract=off -fno-fast-math; R's check counts such
// flags in a package's Makevars as not portable, so the package states the
// same rules in its sources instead. Every file of the package includes
// this header before anything else.
#ifndef LEVORANT_R_FLOATING_POINT_RULES_H
#define LEVORANT_R_FLOATING_POINT_RULES_H

// Fast math (-ffast-math, -Ofast, -ffinite-math-only) would change the
// amounts and the tests for NA and NaN: the build stops instead.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "levorant must be compiled without fast math (-ffast-math, -Ofast, -ffinite-math-only)"
#endif

// No contraction of a product and a sum into one fused operation, for the
// rest of the file: GCC does not implement the C pragma, but its optimize
// pragma sets -ffp-contract=off for every function defined after it.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#else
#pragma STDC FP_CONTRACT OFF
#endif

#endif
