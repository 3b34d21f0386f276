# tax_estimate over generated doubles against two oracles:
#  - the text that reads back as each double ("%.17g"), through the same
#    call: a double reads as its shortest text, so as any text that reads
#    back as it;
#  - an independent estimate in R from the 2021 schedule: the income is
#    the double rounded to single precision (writeBin with size 4), its
#    bracket the count of upper bounds below it, the tax the product of two
#    singles (exact in double) rounded to single.
# The schedule is brackets.tsv, which tests/data/make_cases.py --brackets
# writes from its own tables (.ci/r.sh checks that it still does), not the
# library's.
library(levorant)
single <- function(x) readBin(writeBin(as.double(x), raw(), size = 4L), "double", n = length(x), size = 4L)
brackets <- read.delim("brackets.tsv", comment.char = "#",
                       colClasses = c("integer", "numeric", "numeric"))
expect_identical(sort(unique(brackets$filing_type)), 1:4)
upper_bounds <- lapply(1:4, function(type) {
  rows <- brackets[brackets$filing_type == type, ]
  rows[order(rows$upper_bound), ]
})
reference <- function(type, x) {
  schedule <- upper_bounds[[type]]
  income <- single(x)
  bracket <- vapply(income, function(v) sum(v > schedule$upper_bound), 0L) + 1L
  rate_percent <- schedule$rate_percent[bracket]
  rate <- single(rate_percent / 100)
  data.frame(income = income, tax = single(rate * income), rate_percent = rate_percent)
}

set.seed(20210101)
finite_bounds <- unique(brackets$upper_bound[is.finite(brackets$upper_bound)])
near_bounds <- unlist(lapply(finite_bounds, function(b)
  c(b, b + 1, b + 0.5, b + 0.99, b + 1.01, b - 0.001, b + 0.004, b * (1 + 2^-52))))
generated <- c(exp(runif(3000, log(1), log(5e6))), -exp(runif(200, 0, log(1e6))),
               runif(500, 0, 1e6), near_bounds, 0, -0, 1e-310, 1e300, -1e300,
               .Machine$double.xmax, 2^24 + 1, 16777217.000000001)
for (type in 1:4) {
  got <- tax_estimate(type, generated)
  expect_identical(got, reference(type, generated), info = paste("filing type", type))
  expect_identical(got, tax_estimate(type, sprintf("%.17g", generated)),
                   info = paste("filing type", type))
  expect_identical(tax_calculator(type, generated), tax_calculator(type, sprintf("%.17g", generated)),
                   info = paste("filing type", type))
}
# Integers read as their digits.
integers <- c(sample.int(.Machine$integer.max, 2000), -sample.int(1e6, 100), 0L)
expect_identical(tax_estimate(3, integers), tax_estimate(3, as.character(integers)))
expect_identical(tax_estimate(3, integers), reference(3, integers))
