# R CMD check runs the package's tests (inst/tinytest/) with tinytest.
if (requireNamespace("tinytest", quietly = TRUE)) {
  tinytest::test_package("levorant")
}
