\name{tax_estimate}
\alias{tax_estimate}
\title{Yearly Income Tax Estimates as a Data Frame}
\description{
  Estimates the 2021 United States federal income tax of each income and
  gives the amounts that the Levorant library's sentence shows, as
  numbers: the income as read, the tax and the bracket rate in percent.
}
\usage{
tax_estimate(filing_type, income)
}
\arguments{
  \item{filing_type}{the filing type of each income, as for
    \code{\link{tax_calculator}}: 1 to 4, or a name such as
    \code{"joint"}, as numbers, texts or a factor.}
  \item{income}{the incomes, as for \code{\link{tax_calculator}}: texts
    read as typed, doubles, or integers.}
}
\details{
  The estimate is the whole income times the rate of the one bracket of
  the filing type's 2021 table that holds it; an income between a
  bracket's upper bound and the next whole dollar takes the rate of the
  bracket above. Each value is the single-precision one that the
  sentence shows, widened to double exactly, so \code{sprintf("\%.2f", tax)}
  is the sentence's tax.

  Arguments are recycled and read as by \code{\link{tax_calculator}}. A
  row whose filing type is none of 1 to 4 or their names gives \code{NA}
  in all three columns, with one warning for the call that counts such
  rows and names the first; \code{NA} in either argument gives an
  \code{NA} row without a warning.

  The work is done in compiled code over whole columns. To spread a large
  table over processes or machines, split its rows into chunks and
  estimate them with \code{future.apply::future_lapply} (see the
  package's manual page, docs/r.md, in the Levorant sources).
}
\value{
  A data frame with as many rows as the longer argument and the double
  columns \code{income}, \code{tax} and \code{rate_percent}.
}
\seealso{
  \code{\link{tax_calculator}} for the sentence.
}
\examples{
tax_estimate("joint", c(50000, 100000))
tax_estimate(c("single", "head", "separate"), c("9950.5", "52500.75", "1e6"))

## A column added to a data frame.
people <- data.frame(type = c(1, 2, 4), income = c(40000, 250000, 90000))
people <- transform(people, tax = tax_estimate(type, income)$tax)
people <- within(people, rate <- tax_estimate(type, income)$rate_percent)
people

if (requireNamespace("data.table", quietly = TRUE)) {
  dt <- data.table::data.table(type = c("single", "joint"), income = c(75000, 75000))
  dt[, c("tax", "rate") := tax_estimate(type, income)[, c("tax", "rate_percent")]]
  print(dt)
}
}
