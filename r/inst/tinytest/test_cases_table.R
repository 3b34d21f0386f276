# Every row of the shared table of cases through both functions: the
# whole table in one call, and each row alone (the recycled path).
library(levorant)
source("cases_table.R")
cases <- read_cases()
has_income <- !is.na(cases$income)
is_type <- cases$filing_type %in% 1:4

# tax_calculator: the table's sentence, except that the null income, which
# R has no other form of, is NA.
expected <- ifelse(has_income, cases$sentence, NA_character_)
sentences <- tax_calculator(cases$filing_type, cases$income)
wrong <- which(!mapply(identical, sentences, expected))
expect_identical(sentences, expected,
                 info = paste("rows", paste(cases$line[wrong], collapse = " ")))
expect_identical(
  vapply(seq_len(nrow(cases)), function(i) tax_calculator(cases$filing_type[[i]], cases$income[[i]]),
         ""),
  expected)
# The filing types as R integers, where R's integers hold them (their NA is
# -2147483648, which the table has as a number).
fits <- cases$filing_type != -2147483648
expect_identical(tax_calculator(as.integer(cases$filing_type[fits]), cases$income[fits]),
                 expected[fits])
# The same sentence for the null income would need a text that R cannot
# hold: the table's says so.
expect_true(all(cases$sentence[!has_income] == "No yearly income was given."))

# tax_estimate: each amount as "%.2f" is the sentence's; NA for a row with
# no estimate. A filing type outside 1 to 4 gets NA with the one warning.
expect_warning(estimates <- tax_estimate(cases$filing_type, cases$income),
               "rows have no filing type \\(the first, row [0-9]+: ")
amounts <- sentence_amounts(cases$sentence)
estimated <- is_type & has_income
expect_true(all(!is.na(amounts[estimated, 1L])))
expect_identical(shown_amount(estimates$income[estimated]), amounts[estimated, 1L])
expect_identical(shown_amount(estimates$tax[estimated]), amounts[estimated, 2L])
expect_identical(shown_amount(estimates$rate_percent[estimated]), amounts[estimated, 3L])
expect_true(all(is.na(as.matrix(estimates[!estimated, ]))))
expect_identical(vapply(estimates, typeof, ""),
                 c(income = "double", tax = "double", rate_percent = "double"))
expect_identical(nrow(estimates), nrow(cases))
# Every value is a single-precision one, as the sentence's.
single <- function(x) readBin(writeBin(x, raw(), size = 4L), "double", n = length(x), size = 4L)
expect_identical(estimates$tax[estimated], single(estimates$tax[estimated]))
expect_identical(estimates$income[estimated], single(estimates$income[estimated]))

# Row by row, the same numbers.
one_by_one <- do.call(rbind, lapply(which(estimated), function(i)
  tax_estimate(cases$filing_type[[i]], cases$income[[i]])))
expect_identical(one_by_one, `rownames<-`(estimates[estimated, ], NULL))
