# Times the R package beside straightforward R over the same rows, as
# ratios within one run (bench::mark, the median of its iterations):
#   - tax_estimate over 1e6 doubles, against findInterval over the single
#     filer's upper bounds times the rate (vectorised, not exact: double
#     arithmetic, no single precision);
#   - tax_estimate over 1e6 texts, against the same with as.numeric first;
#   - tax_calculator one call at a time, against an R function that writes
#     the sentence with sprintf;
#   - the memory each allocates, beside the result's size.
# Prints a Markdown table; exits with status 1 when a ratio is above its
# bound (1.0, 1.0, 0.5) or the memory above the result plus one copy of
# the input.
#
#   Rscript benchmarks/r_benchmark.R            (the installed package)
#   R_LIBS=out/r/library Rscript benchmarks/r_benchmark.R
suppressPackageStartupMessages({
  library(levorant)
  library(bench)
})
set.seed(2021)
rows <- 1e6
doubles <- round(exp(runif(rows, log(1000), log(1e6))), 2)
texts <- sprintf("%.2f", doubles)

bounds <- c(9950, 40525, 86375, 164925, 209425, 523600)
rates <- c(10, 12, 22, 24, 32, 35, 37) / 100
r_estimate <- function(income) {
  rate <- rates[findInterval(income, bounds, left.open = TRUE) + 1L]
  data.frame(income = income, tax = income * rate, rate_percent = rate * 100)
}
r_sentence <- function(filing_type, income) {
  income <- as.numeric(income)
  rate <- rates[findInterval(income, bounds, left.open = TRUE) + 1L]
  sprintf("The income taxes on a yearly income of $%.2f is $%.2f with a %.2f %% tax bracket rate.",
          income, income * rate, rate * 100)
}
stopifnot(identical(r_sentence(1, "50000"), tax_calculator(1, "50000")))

median_ns <- function(mark) as.numeric(mark$median) * 1e9
# Times two calls (unevaluated), interleaved by bench::mark's iterations.
run <- function(package, straightforward, iterations) {
  marks <- bench::mark(exprs = list(package = substitute(package),
                                    straightforward = substitute(straightforward)),
                       env = parent.frame(), iterations = iterations, check = FALSE,
                       filter_gc = FALSE)
  list(package = median_ns(marks[1, ]), straightforward = median_ns(marks[2, ]),
       memory = as.numeric(marks$mem_alloc[[1]]))
}
doubles_run <- run(tax_estimate(1, doubles), r_estimate(doubles), 15)
texts_run <- run(tax_estimate(1, texts), r_estimate(as.numeric(texts)), 15)
one_run <- run(tax_calculator(1, "52500.75"), r_sentence(1, "52500.75"), 20000)

result_bytes <- as.numeric(object.size(tax_estimate(1, doubles))) -
  as.numeric(object.size(data.frame()))
memory_bound <- result_bytes + as.numeric(object.size(doubles))

show <- function(what, r, per, bound) {
  ratio <- r$package / r$straightforward
  cat(sprintf("| %s | %s | %s | %.2f | %s |\n", what,
              format(round(r$package / per, 1), big.mark = ",", nsmall = 1),
              format(round(r$straightforward / per, 1), big.mark = ",", nsmall = 1), ratio,
              paste("≤", format(bound))))
  ratio <= bound
}
cat(sprintf("R %s, levorant %s, %s\n\n", getRversion(), packageVersion("levorant"),
            format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC")))
cat("| call | ns per row | straightforward R, ns per row | ratio | bound |\n|---|---:|---:|---:|---|\n")
ok <- c(show("`tax_estimate` over 1e6 doubles", doubles_run, rows, 1.0),
        show("`tax_estimate` over 1e6 texts", texts_run, rows, 1.0),
        show("`tax_calculator`, one call", one_run, 1, 0.5))
cat(sprintf("\nMemory: tax_estimate over 1e6 doubles allocated %.1f MB, over 1e6 texts %.1f MB; the result is %.1f MB, the input %.1f MB (bound %.1f MB).\n",
            doubles_run$memory / 1e6, texts_run$memory / 1e6, result_bytes / 1e6,
            as.numeric(object.size(doubles)) / 1e6, memory_bound / 1e6))
ok <- c(ok, doubles_run$memory <= memory_bound, texts_run$memory <= memory_bound)
if (!all(ok)) {
  cat("r_benchmark: a figure is above its bound\n")
  quit(status = 1)
}
