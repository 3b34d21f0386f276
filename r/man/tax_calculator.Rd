\name{tax_calculator}
\alias{tax_calculator}
\title{The Levorant Sentence of a Yearly Income Tax Estimate}
\description{
  Estimates the 2021 United States federal income tax of each income and
  gives the Levorant library's English sentence for it: the income, the
  tax and the bracket rate, each as C's \code{printf("\%.2f")} writes the
  single-precision value.
}
\usage{
tax_calculator(filing_type, income)
}
\arguments{
  \item{filing_type}{the filing type of each income: an integer or whole
    double (1 single, 2 married filing jointly, 3 married filing
    separately, 4 head of household), or a character vector or factor of
    the names that the command line takes, in any ASCII case:
    \code{"single"}; \code{"joint"}, \code{"married-jointly"};
    \code{"separate"}, \code{"married-separately"}; \code{"head"},
    \code{"head-of-household"}; or \code{"1"} to \code{"4"}. One filing
    type is used for every income.}
  \item{income}{the incomes: a character vector (or a factor, read by its
    labels), each text read as the library reads text as typed, in any
    declared encoding; a double vector, each value read as its shortest
    text (so as the value itself, rounded to single precision); or an
    integer vector, read as its digits. One income is used for every
    filing type.}
}
\details{
  The two arguments have the same length, or one of them has length 1; any
  other lengths are an error that names both.

  A text is read as C's \code{strtod} reads a decimal number in the C
  locale, after any leading ASCII white space, up to the first character
  that cannot continue it: \code{"75000 dollars"} is 75000,
  \code{"50,000"} is 50, and a text without a number (\code{"abc"},
  \code{""}) is 0. The infinities \code{Inf} and \code{-Inf} read as R
  writes them, \code{"Inf"} and \code{"-Inf"}: words, so as 0, the rule of
  the library's other hosts for an infinite number.

  A whole number other than 1 to 4 gets the library's sentence that says it
  is no filing type. A filing type that is no whole number and no name
  (\code{2.5}, \code{"married"}) gives \code{NA}, with one warning for the
  call that counts such rows and names the first. \code{TRUE},
  \code{FALSE}, lists, bit64's \code{integer64} and other types are errors,
  in either argument.

  \code{NA} (and \code{NaN}) in either argument gives \code{NA}, without a
  warning, where the library itself, given no text at all, says
  \dQuote{No yearly income was given.}
}
\value{
  A character vector as long as the longer argument, without names.
}
\seealso{
  \code{\link{tax_estimate}} for the amounts as numbers.
}
\examples{
tax_calculator(2, "100000")
tax_calculator("single", c("50000", "9950.5", "75000 dollars", NA))
tax_calculator(1:4, 400000)
tax_calculator(7L, 100)
}
