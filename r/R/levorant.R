# The package's two functions: each hands its arguments to the compiled
# code (src/estimate_calls.cpp), which estimates every row with the
# library's own code, and turns the rows whose filing type is none into one
# warning.

tax_calculator <- function(filing_type, income) {
  warned_rows(.Call(C_levorant_tax_calculator, filing_type, income), filing_type, "sentence")
}

tax_estimate <- function(filing_type, income) {
  warned_rows(.Call(C_levorant_tax_estimate, filing_type, income), filing_type, "estimate")
}

# The compiled code's result without the attribute that marks rows whose
# filing type is none, after one warning for them.
warned_rows <- function(rows, filing_type, what) {
  no_type <- attr(rows, "levorant_no_filing_type", exact = TRUE)
  if (!is.null(no_type)) {
    attr(rows, "levorant_no_filing_type") <- NULL
    warn_no_filing_type(filing_type, no_type, what)
  }
  rows
}

# One warning for every row whose filing type is none: how many, and the
# first of them (`no_type` is their count and the first one's row).
warn_no_filing_type <- function(filing_type, no_type, what) {
  count <- no_type[[1L]]
  row <- no_type[[2L]]
  value <- if (length(filing_type) == 1L) filing_type[[1L]] else filing_type[[row]]
  shown <- if (is.factor(value)) {
    encodeString(as.character(value), quote = "\"")
  } else if (is.character(value)) {
    encodeString(value, quote = "\"")
  } else {
    format(value, digits = 15L)
  }
  names <- paste(.Call(C_levorant_filing_type_names), collapse = ", ")
  message <- sprintf(
    ngettext(min(count, 2),
             "%s row has no filing type (row %s: %s), so its %s is NA; a filing type is one of %s, in any case",
             "%s rows have no filing type (the first, row %s: %s), so their %s is NA; a filing type is one of %s, in any case"),
    format(count, big.mark = ",", scientific = FALSE), format(row, scientific = FALSE),
    shown, what, names)
  warning(simpleWarning(message, call = sys.call(-2L)))
}
