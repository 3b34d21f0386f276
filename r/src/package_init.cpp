// Registers the package's .Call entry points with R when it loads its
// shared object; nothing else is found by name.
#include "floating_point_rules.h"
// The rules come first.
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#include "estimate_calls.h"

namespace {

const R_CallMethodDef CallEntries[] = {
    {"levorant_tax_calculator", reinterpret_cast<DL_FUNC>(&levorant_tax_calculator), 2},
    {"levorant_tax_estimate", reinterpret_cast<DL_FUNC>(&levorant_tax_estimate), 2},
    {"levorant_filing_type_names", reinterpret_cast<DL_FUNC>(&levorant_filing_type_names), 0},
    {nullptr, nullptr, 0},
};

}  // namespace

extern "C" attribute_visible void R_init_levorant(DllInfo* dll) {
  R_registerRoutines(dll, nullptr, CallEntries, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
}
