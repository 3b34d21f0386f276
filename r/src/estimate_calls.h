// The package's .Call entry points (R/levorant.R calls them).
#ifndef LEVORANT_R_ESTIMATE_CALLS_H
#define LEVORANT_R_ESTIMATE_CALLS_H

#include "floating_point_rules.h"
// The rules come first.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

extern "C" {

// tax_calculator's work: a character vector of the library's sentences,
// NA for a missing filing type or income and for a filing type that is
// none; those last are counted in the attribute "levorant_no_filing_type"
// (their number and the first one's row), which the R function turns into
// its warning.
SEXP levorant_tax_calculator(SEXP filingType, SEXP income);

// tax_estimate's work: a data.frame of the double columns income, tax and
// rate_percent, with the same NA rows and attribute.
SEXP levorant_tax_estimate(SEXP filingType, SEXP income);

// The names that a filing type may be given by, from the library.
SEXP levorant_filing_type_names();
}

#endif
