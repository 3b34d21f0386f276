# More than one process: chunks of a column estimated by two workers of
# the future framework give the rows of one process.
if (!requireNamespace("future", quietly = TRUE) ||
    !requireNamespace("future.apply", quietly = TRUE)) {
  exit_file("future and future.apply are not installed")
}
library(levorant)
incomes <- c(sprintf("%.2f", seq(0, 700000, length.out = 4001)), "75000 dollars", "abc", NA)
types <- rep_len(c("single", "joint", "separate", "head"), length(incomes))
whole <- tax_estimate(types, incomes)
chunks <- split(seq_along(incomes), cut(seq_along(incomes), 4L, labels = FALSE))
old_plan <- future::plan(future::multisession, workers = 2L)
pieces <- future.apply::future_lapply(chunks, function(rows) {
  levorant::tax_estimate(types[rows], incomes[rows])
}, future.seed = NULL)
workers <- future.apply::future_sapply(1:2, function(i) Sys.getpid())
future::plan(old_plan)
expect_identical(do.call(rbind, c(unname(pieces), make.row.names = FALSE)), whole)
expect_false(any(workers == Sys.getpid()))
