# The arguments: filing types by number and name, incomes of every type and
# encoding, NA, recycling, and the errors and the warning.
library(levorant)
sentence <- function(income, tax, rate) {
  sprintf("The income taxes on a yearly income of $%s is $%s with a %s %% tax bracket rate.",
          income, tax, rate)
}
joint_100000 <- sentence("100000.00", "22000.00", "22.00")

# Every name of the command line, in any ASCII case, and the numbers.
names_of <- list(`1` = c("1", "single", "SINGLE", "Single"),
                 `2` = c("2", "joint", "married-jointly", "Married-Jointly", "JOINT"),
                 `3` = c("3", "separate", "married-separately", "Separate"),
                 `4` = c("4", "head", "head-of-household", "Head-Of-Household"))
for (type in names(names_of)) {
  by_number <- tax_estimate(as.integer(type), 400000)
  for (name in names_of[[type]]) {
    expect_identical(tax_estimate(name, 400000), by_number, info = name)
    expect_identical(tax_estimate(factor(name), 400000), by_number, info = name)
  }
  expect_identical(tax_estimate(as.double(type), 400000), by_number)
}
expect_identical(tax_estimate(1:4, 400000)$rate_percent, c(35, 32, 37, 35))
# A factor's levels are read once each, in any order, unused ones too.
f <- factor(c("head", "joint", "head", NA), levels = c("x", "joint", "head"))
expect_identical(tax_estimate(f, "52500.75")$rate_percent, c(12, 12, 12, NA))

# Names are whole: no white space, sign, leading zero or other number.
not_types <- list(" 1", "1 ", "+1", "01", "1.0", "married", "", "5", "0", 2.5, 1e10, -Inf, 5L, 0L)
for (value in not_types) {
  expect_warning(e <- tax_estimate(value, 100), "1 row has no filing type", info = format(value))
  expect_true(all(is.na(unlist(e))), info = format(value))
}
# From tax_calculator a whole number gets the library's own sentence for it.
no_type_7 <- paste("The filing type 7 is not one of 1 (single), 2 (married filing jointly),",
                   "3 (married filing separately) or 4 (head of household).")
expect_identical(tax_calculator(7L, "100"), no_type_7)
expect_identical(tax_calculator(7, 100), no_type_7)
expect_identical(tax_calculator(-2147483648, "1"),
                 sub("7", "-2147483648", no_type_7, fixed = TRUE))
expect_warning(s <- tax_calculator(c("7", "joint"), "100000"),
               "^1 row has no filing type \\(row 1: \"7\"\\), so its sentence is NA")
expect_identical(s, c(NA, joint_100000))

# The warning counts the rows and names the first, once per call.
expect_warning(tax_estimate(c(1, 9, 2, 8, 8), 1),
               "^3 rows have no filing type \\(the first, row 2: 9\\), so their estimate is NA; a filing type is one of 1, single, 2, joint")
expect_warning(tax_estimate(factor(c("joint", "other")), 1), "row 2: \"other\"")
expect_warning(tax_estimate("nope", 1:3), "^3 rows have no filing type \\(the first, row 1: \"nope\"\\)")
warnings_seen <- 0L
withCallingHandlers(tax_estimate(rep(c(1, 7), 2000), 1),
                    warning = function(w) {
                      warnings_seen <<- warnings_seen + 1L
                      invokeRestart("muffleWarning")
                    })
expect_identical(warnings_seen, 1L)

# NA of every kind gives NA with no warning, in either argument.
missing_types <- list(NA, NA_integer_, NA_real_, NaN, NA_character_, factor(NA))
for (value in missing_types) {
  expect_silent(e <- tax_estimate(value, 100))
  expect_true(all(is.na(unlist(e))))
  expect_identical(tax_calculator(value, "100"), NA_character_)
}
missing_incomes <- list(NA, NA_integer_, NA_real_, NaN, NA_character_, factor(NA))
for (value in missing_incomes) {
  expect_silent(e <- tax_estimate(1, value))
  expect_true(all(is.na(unlist(e))))
  expect_identical(tax_calculator(1, value), NA_character_)
}
expect_identical(tax_calculator(1, c("5", NA, "6"))[2], NA_character_)

# Incomes: a text as typed, a double as its value, an integer as its digits.
expect_identical(tax_calculator(2, "100000"), joint_100000)
expect_identical(tax_calculator(2, 100000), joint_100000)
expect_identical(tax_calculator(2, 100000L), joint_100000)
expect_identical(tax_calculator("joint", factor("100000")), joint_100000)
expect_identical(tax_calculator(1, "  75000 dollars"), sentence("75000.00", "16500.00", "22.00"))
expect_identical(tax_calculator(1, "50,000"), sentence("50.00", "5.00", "10.00"))
expect_identical(tax_calculator(1, 9950.5), sentence("9950.50", "1194.06", "12.00"))
expect_identical(tax_calculator(1, -0), sentence("-0.00", "-0.00", "10.00"))
expect_identical(tax_calculator(1, 16777217), sentence("16777216.00", "6207570.00", "37.00"))
# The infinities read as R writes them, "Inf" and "-Inf": words, so 0.
expect_identical(tax_calculator(1, c(Inf, -Inf, 1e999)), rep(tax_calculator(1, "Inf"), 3))
expect_identical(tax_estimate(1, c(Inf, -Inf)), tax_estimate(1, c("0", "0")))
# Beyond the double range a text reads as an infinity.
expect_identical(tax_calculator(1, "1e999"), sentence("inf", "inf", "37.00"))
expect_identical(tax_estimate(1, "-1e999")$tax, -Inf)
# The integer limits.
expect_identical(tax_estimate(1, .Machine$integer.max), tax_estimate(1, "2147483647"))
expect_identical(tax_estimate(1, -.Machine$integer.max), tax_estimate(1, "-2147483647"))

# Texts in every declared encoding read the same: only ASCII takes part in
# a number, and other characters end it.
utf8 <- c("52500.75\u00e9", "\u00e952500.75", "52500.75 \u20ac", "1\u00a0000", "7.5e4\u00ff")
latin1 <- iconv(utf8[-3], "UTF-8", "latin1")
expect_true(all(Encoding(latin1) == "latin1"))
expect_identical(tax_estimate(4, latin1), tax_estimate(4, utf8[-3]))
expect_identical(tax_estimate(4, enc2native(utf8)), tax_estimate(4, utf8))
expect_identical(tax_estimate(4, utf8)$income, c(52500.75, 0, 52500.75, 1, 75000))
# A character beyond the BMP, and bytes that are not UTF-8 at all.
expect_identical(tax_estimate(1, c("\U0001F600 75000", "75000\U0001F600"))$income, c(0, 75000))
bad <- rawToChar(as.raw(c(0x37, 0x35, 0xff, 0x30, 0xc3)))
Encoding(bad) <- "UTF-8"
expect_identical(tax_estimate(1, bad)$income, 75)
# A long text (beyond the stack's room) reads as a short one.
long <- paste0(strrep("0", 5000), "52500.75", strrep("0", 3000), "1")
expect_identical(tax_estimate(4, long), tax_estimate(4, "52500.750000001"))

# Lengths: one of either is recycled; otherwise they must match.
expect_identical(nrow(tax_estimate(1, numeric(0))), 0L)
expect_identical(tax_calculator(character(0), 5), character(0))
expect_identical(tax_estimate(1:4, "100000"), tax_estimate(1:4, rep("100000", 4)))
expect_identical(tax_estimate(2, c(1e5, 2e5)), tax_estimate(c(2, 2), c(1e5, 2e5)))
expect_error(tax_estimate(1:3, 1:2),
             "filing_type has 3 elements and income has 2: give as many of each")
expect_error(tax_calculator(1:2, numeric(0)), "filing_type has 2 elements and income has 0")

# Forms that are no filing type or income at all are errors.
expect_error(tax_estimate(TRUE, 1), "filing_type must be a filing type \\(1 to 4\\) or its name, not TRUE or FALSE")
expect_error(tax_calculator(c(NA, FALSE), 1), "not TRUE or FALSE")
expect_error(tax_estimate(list(1), 1), "filing_type must be .* not list")
expect_error(tax_estimate(1+0i, 1), "not complex")
expect_error(tax_estimate(NULL, 1), "not NULL")
expect_error(tax_estimate(1, list(1)), "income must be character, double or integer, not list")
expect_error(tax_calculator(1, TRUE), "income must be character, double or integer, not TRUE or FALSE")
expect_error(tax_estimate(1, as.raw(1)), "not raw")
# bit64's integer64 (what data.table's fread gives for large integers)
# holds its numbers in a double vector's bits: an error, not other numbers.
as_integer64 <- function(x) structure(x, class = "integer64")
expect_error(tax_estimate(1, as_integer64(0)), "income is an integer64 vector")
expect_error(tax_calculator(as_integer64(0), 1), "filing_type is an integer64 vector")

# The result: a data.frame of three double columns, rows numbered from 1.
e <- tax_estimate("joint", c(50000, 100000))
expect_identical(e, data.frame(income = c(50000, 100000), tax = c(6000, 22000),
                               rate_percent = c(12, 22)))
expect_identical(attributes(tax_calculator(1, c(a = "1"))), NULL)
