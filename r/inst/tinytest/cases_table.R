# Reads the shared table of cases (cases.tsv beside this file, a copy of
# the library's tests/data/cases.tsv) into a data frame: filing_type
# (double), income (character, NA for the null income) and sentence.
#
# An income field's escapes are UTF-16 code units. A pair of surrogates
# becomes its character; a lone surrogate, which no R text can hold, becomes
# the three bytes that would encode it, in a text marked UTF-8: bytes that
# are not well-formed UTF-8, which the package reads as U+FFFD, a non-ASCII
# character as the lone surrogate is to the library (where only ASCII takes
# part in a number). A text ends at its first NUL, as the library reads it.
read_cases <- function(path = "cases.tsv") {
  lines <- readLines(path, encoding = "UTF-8", warn = FALSE)
  lines <- lines[nzchar(lines) & !startsWith(lines, "#")]
  fields <- strsplit(lines, "\t", fixed = TRUE)
  stopifnot(all(lengths(fields) == 3L))
  data.frame(
    line = seq_along(lines),
    filing_type = as.numeric(vapply(fields, `[[`, "", 1L)),
    income = vapply(fields, function(f) unescape_income(f[[2L]]), ""),
    sentence = vapply(fields, `[[`, "", 3L),
    stringsAsFactors = FALSE
  )
}

# The UTF-8 bytes of one code point (or of a lone surrogate).
code_point_bytes <- function(cp) {
  if (cp < 0x80) return(as.raw(cp))
  if (cp < 0x800) return(as.raw(c(0xC0 + cp %/% 64, 0x80 + cp %% 64)))
  if (cp < 0x10000) {
    return(as.raw(c(0xE0 + cp %/% 4096, 0x80 + (cp %/% 64) %% 64, 0x80 + cp %% 64)))
  }
  as.raw(c(0xF0 + cp %/% 262144, 0x80 + (cp %/% 4096) %% 64, 0x80 + (cp %/% 64) %% 64,
           0x80 + cp %% 64))
}

unescape_income <- function(field) {
  if (field == "\\N") return(NA_character_)
  simple <- c("\\" = 0x5C, t = 0x09, n = 0x0A, r = 0x0D, v = 0x0B, f = 0x0C)
  chars <- strsplit(field, "", fixed = TRUE)[[1L]]
  units <- integer(0)
  i <- 1L
  while (i <= length(chars)) {
    if (chars[[i]] != "\\") {
      units <- c(units, utf8ToInt(chars[[i]]))
      i <- i + 1L
    } else if (chars[[i + 1L]] == "u") {
      units <- c(units, strtoi(paste(chars[i + 2:5], collapse = ""), 16L))
      i <- i + 6L
    } else {
      units <- c(units, simple[[chars[[i + 1L]]]])
      i <- i + 2L
    }
  }
  # The library reads a text up to its first NUL, which no R text can hold.
  if (any(units == 0L)) units <- units[seq_len(match(0L, units) - 1L)]
  bytes <- raw(0)
  k <- 1L
  while (k <= length(units)) {
    unit <- units[[k]]
    if (unit >= 0xD800 && unit <= 0xDBFF && k < length(units) &&
        units[[k + 1L]] >= 0xDC00 && units[[k + 1L]] <= 0xDFFF) {
      unit <- 0x10000 + (unit - 0xD800) * 1024 + (units[[k + 1L]] - 0xDC00)
      k <- k + 1L
    }
    bytes <- c(bytes, code_point_bytes(unit))
    k <- k + 1L
  }
  text <- rawToChar(bytes)
  Encoding(text) <- "UTF-8"
  text
}

# The three amounts that an estimate sentence shows, as texts, or NA.
sentence_amounts <- function(sentences) {
  pattern <- paste0("^The income taxes on a yearly income of \\$(\\S+) is \\$(\\S+) ",
                    "with a (\\S+) % tax bracket rate\\.$")
  shown <- regmatches(sentences, regexec(pattern, sentences))
  t(vapply(shown, function(m) if (length(m) == 4L) m[2:4] else rep(NA_character_, 3L),
           character(3L)))
}

# An amount as the sentence shows it: C's "%.2f" ("inf" for an infinity).
shown_amount <- function(x) {
  ifelse(is.infinite(x), ifelse(x > 0, "inf", "-inf"), sprintf("%.2f", x))
}
