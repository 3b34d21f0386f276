# tax_estimate over generated doubles against two oracles:
#  - the text that reads back as each double ("%.17g"), through the same
#    call: a double reads as its shortest text, so as any text that reads
#    back as it;
#  - an independent estimate in R from the 2021 schedule: the income is
#    the double rounded to single precision (writeBin with size 4), its
#    bracket the count of upper bounds below it, the tax the product of two
#    singles (exact in double) rounded to single.
library(levorant)
single <- function(x) readBin(writeBin(as.double(x), raw(), size = 4L), "double", n = length(x), size = 4L)
upper_bounds <- list(
  c(9950, 40525, 86375, 164925, 209425, 523600),
  c(19900, 81050, 172750, 329850, 418850, 628300),
  c(9950, 40525, 86375, 164925, 209425, 314150),
  c(14200, 54200, 86350, 164900, 209400, 523600))
rates <- c(10, 12, 22, 24, 32, 35, 37)
reference <- function(type, x) {
  income <- single(x)
  bracket <- vapply(income, function(v) sum(v > upper_bounds[[type]]), 0L) + 1L
  rate <- single(rates[bracket] / 100)
  data.frame(income = income, tax = single(rate * income), rate_percent = rates[bracket])
}

set.seed(20210101)
near_bounds <- unlist(lapply(unlist(upper_bounds), function(b)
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
