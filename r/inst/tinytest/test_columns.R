# Whole columns: ALTREP vectors are read a region at a time, not made
# whole; blocks of rows join up; a column of filing types per row.
library(levorant)
is_compact <- function(x) {
  any(grepl("compact", utils::capture.output(.Internal(inspect(x)))))
}
is_expanded <- function(x) {
  any(grepl("expanded", utils::capture.output(.Internal(inspect(x)))))
}
incomes <- 1:100000
types <- rep_len(1:4, 100000)
expect_true(is_compact(incomes))
e <- tax_estimate(types, incomes)
expect_false(is_expanded(incomes))
sentences <- tax_calculator(types, incomes)
expect_false(is_expanded(incomes))
expect_identical(e, tax_estimate(types, incomes + 0))  # the same values, in memory
expect_identical(sentences, tax_calculator(types, as.character(100000:1)[100000:1]))
seq_types <- rep(1:4, each = 25000)
expect_identical(tax_estimate(seq_types, incomes),
                 rbind(tax_estimate(1, 1:25000), `rownames<-`(tax_estimate(2, 25001:50000), NULL),
                       tax_estimate(3, 50001:75000), tax_estimate(4, 75001:100000),
                       make.row.names = FALSE))
# A compact sequence of doubles (beyond the integers) too.
doubles <- 3e9:(3e9 + 2000)
expect_true(is_compact(doubles))
e <- tax_estimate(2, doubles)
expect_false(is_expanded(doubles))
expect_identical(e, tax_estimate(2, doubles * 1))
# Rows on either side of a block's end give what they give alone.
edges <- c(511:514, 1023:1026)
x <- as.character(seq_len(2000) * 37.5)
whole <- tax_calculator(rep_len(c("single", "head"), 2000), x)
expect_identical(whole[edges],
                 vapply(edges, function(i) tax_calculator(c("single", "head")[2 - i %% 2], x[[i]]), ""))
