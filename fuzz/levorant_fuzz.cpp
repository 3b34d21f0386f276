// libFuzzer target: TaxCalculator on arbitrary UTF-16 text and filing types.
//
// Each input is turned into one call, and the sentence that comes back is
// checked on its own terms:
//   - it is NUL-terminated inside the 1000 units of the result storage, and
//     the storage of this thread does not move between calls;
//   - it is one of the three sentence forms, word for word;
//   - the rate shown is one of the seven, and it is the rate of the bracket
//     that holds the income (a one-dollar gap rated from above);
//   - the income shown is the independent C-library reading of the text
//     (strtod on the decimal prefix, rounded to single precision);
//   - the tax shown is rate times that income in single precision.
// Any mismatch prints the case and traps, so libFuzzer keeps the input.
// Built as the fuzz target, it also checks the library's decimal reader on
// its own: bit for bit the double that strtod gives, before the rounding to
// single precision can hide a difference.
//
// The first byte picks how the rest becomes text:
//   0: raw   - every two bytes are one UTF-16 code unit (little-endian);
//   1: words - every byte picks a token: digits, signs, points, exponents,
//              white space, look-alike digits and spaces from other
//              scripts, lone surrogates, words like inf and nan, bounds;
//   2: runs  - byte pairs (token, count), where a count can expand to a
//              run of up to a million units: long runs of digits, zeros,
//              white space, and huge exponents (e and a run of digits);
//   3: near  - four bytes are a float (little-endian), and the text is
//              the exact decimal value of that float, of the midpoint to
//              the next float (a tie), of the midpoint with a far nonzero
//              digit after a run of zeros, or of the double just below the
//              midpoint, in fixed or exponent form: the cases where reading
//              first to double and then to float must round exactly.
// The second byte picks the filing type: mostly 1 to 4, sometimes any
// 32-bit value (four more bytes, little-endian), sometimes a null text.
// Every field is read in one byte order, so a corpus file is the same case on
// every target, big-endian ones included.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "levorant.h"
#include "reference_port.h"
#if defined(LEVORANT_FUZZ_CHECK_READER)
#include "number_text/decimal_reader.h"
#endif

namespace {

using Units = std::u16string;
static_assert(sizeof(LevorantChar) == sizeof(char16_t), "one UTF-16 code unit per LevorantChar");

// The longest text one input may expand to, in code units.
constexpr std::size_t MaxUnits = std::size_t{1} << 20;
constexpr std::size_t ResultUnits = 1000;

// The upper bounds of the reference port's tables, as whole-dollar texts.
std::vector<Units> BoundTokens() {
  std::vector<Units> tokens;
  for (const float bound : levorant_reference::DistinctUpperBounds()) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(bound));
    tokens.emplace_back(digits, digits + std::strlen(digits));
  }
  return tokens;
}

// Tokens for the words and runs modes. Code units whose low byte is an
// ASCII digit, point or sign (U+0131, U+FF0E, ...) catch a reader that
// looks at the low byte only.
const std::vector<Units>& Tokens() {
  static const std::vector<Units> tokens = [] {
    std::vector<Units> all = {
        u"0",         u"1",         u"2",     u"3",
        u"4",         u"5",         u"6",     u"7",
        u"8",         u"9",         u"0",     u"0",
        u"9",         u".",         u".",     u"e",
        u"E",         u"+",         u"-",     u" ",
        u"\t",        u"\n",        u"\v",    u"\f",
        u"\r",        u",",         u"x",     u"X",
        u"i",         u"n",         u"a",     u"f",
        u"p",         u"d",         u"_",     u"'",
        u"inf",       u"INFINITY",  u"nan",   u"nan(0)",
        u"0x",        u"0x1p3",     u"1e",    u"e+",
        u"e-",        u"e400",      u"e-400", u"e308",
        u"e-324",     u"e38",       u"e-46",  u"1e9999999999999999999",
        u"00000000",  u"99999999",  u".5",    u".49999999",
        u".50000001", u".99999999", u".005",  u".015",
    };
    // The bounds keep their place among the tokens, so that a corpus file
    // picks the same tokens as when it was found.
    for (Units& bound : BoundTokens()) all.push_back(std::move(bound));
    all.insert(all.end(), {
                              u"16777217",
                              u"340282356779733661637539395458142568448",
                              u"\u00A0",
                              u"\u2009",
                              u"\u3000",
                              u"\uFEFF",
                              u"\u0085",
                              u"\u1680",
                              u"\u2028",
                              u"\uFF10",
                              u"\uFF11",
                              u"\uFF19",
                              u"\u0660",
                              u"\u0661",
                              u"\u06F5",
                              u"\u0966",
                              u"\u09E7",
                              u"\U0001D7CF",
                              u"\u2212",
                              u"\uFE63",
                              u"\uFF0B",
                              u"\uFF0D",
                              u"\uFF0E",
                              u"\u2024",
                              u"\u0130",
                              u"\u0131",
                              u"\u0139",
                              u"\u012E",
                              u"\u022B",
                              u"\u012D",
                              u"\u0165",
                              u"\u0145",
                              u"\u0080",
                              u"\u00B2",
                              u"\u00B9",
                              u"\u00BD",
                              u"\u00FF",
                              u"\u0100",
                              std::u16string(1, char16_t{0xD800}),
                              std::u16string(1, char16_t{0xDBFF}),
                              std::u16string(1, char16_t{0xDC00}),
                              std::u16string(1, char16_t{0xDFFF}),
                              u"\U0001F4B0",
                              u"\uFFFD",
                              u"\uFFFF",
                              u"\u0001",
                              u"\u001F",
                              u"\u007F",
                          });
    return all;
  }();
  return tokens;
}

// How long a run a count byte asks for: 1 to 240 units for most values,
// then long runs growing quadratically to 57600 units, and a million units
// for 255 (at a few milliseconds per input, runs longer than the reader's
// 800 kept digits are what counts).
std::size_t RunLength(std::uint8_t count) {
  if (count < 240) return std::size_t{count} + 1;
  if (count == 255) return MaxUnits;
  const std::size_t step = std::size_t{count} - 239;
  return step * step * 256;
}

// The exact decimal value of `value` (every double is a finite decimal):
// fixed notation, or exponent notation, trailing zeros dropped.
std::string ExactDecimal(double value, bool exponentForm) {
  char digits[1200];
  std::snprintf(digits, sizeof digits, exponentForm ? "%.760e" : "%.1080f", value);
  std::string text = digits;
  const std::size_t exponentAt = exponentForm ? text.find('e') : text.size();
  std::string mantissa = text.substr(0, exponentAt);
  const std::string exponent = text.substr(exponentAt);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  return mantissa + exponent;
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

Units NearFloat(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[6] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const std::uint32_t bits = LittleEndian32(bytes);
  const std::uint8_t variant = bytes[4];
  float f;
  std::memcpy(&f, &bits, sizeof f);
  if (!std::isfinite(f)) f = std::numeric_limits<float>::max();
  const float next = std::nextafter(f, f < 0 ? -INFINITY : INFINITY);
  // Exact in double: a midpoint of two floats has 25 significant bits. Past
  // the largest float, the midpoint to where the next one would be, the
  // bound from which a reading becomes infinite.
  const double below = std::nextafter(f, 0.0f);
  const double midpoint =
      std::isfinite(next) ? (static_cast<double>(f) + next) / 2 : f + (f - below) / 2;
  const bool exponentForm = (variant & 4) != 0;
  std::string number;
  switch (variant & 3) {
    case 0:
      number = ExactDecimal(f, exponentForm);
      break;
    case 1:
      number = ExactDecimal(midpoint, exponentForm);
      break;
    case 2: {
      // The tie broken upwards by a digit far beyond the 800 kept ones or
      // just inside them.
      std::string tie = ExactDecimal(midpoint, false);
      if (tie.find('.') == std::string::npos) tie += '.';
      number = tie + std::string(std::size_t{bytes[5]} * 4, '0') + "1";
      break;
    }
    default:
      number = ExactDecimal(std::nextafter(midpoint, 0.0), exponentForm);
      break;
  }
  return Units(number.begin(), number.end());
}

Units MakeText(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  Units text;
  const std::vector<Units>& tokens = Tokens();
  switch (mode % 4) {
    case 0:
      for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
      break;
    case 1:
      for (std::size_t i = 0; i < size; ++i) text += tokens[data[i] % tokens.size()];
      break;
    case 3:
      text = NearFloat(data, size);
      break;
    default:
      for (std::size_t i = 0; i + 1 < size && text.size() < MaxUnits; i += 2) {
        const Units& token = tokens[data[i] % tokens.size()];
        const std::size_t times = RunLength(data[i + 1]);
        if (token.size() == 1) {
          text.append(times < MaxUnits - text.size() ? times : MaxUnits - text.size(), token[0]);
        } else {
          for (std::size_t t = 0; t < times && text.size() < MaxUnits; ++t) text += token;
        }
      }
      break;
  }
  // A NUL unit inside would end the text there; keep the whole input in play.
  for (char16_t& unit : text)
    if (unit == 0) unit = u'0';
  if (text.size() > MaxUnits) text.resize(MaxUnits);
  return text;
}

std::string Describe(const Units& text) {
  std::string out;
  char hex[8];
  const std::size_t shown = text.size() < 120 ? text.size() : 120;
  for (std::size_t i = 0; i < shown; ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x20 && unit < 0x7F && unit != u'\\') {
      out += static_cast<char>(unit);
    } else {
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(unit));
      out += hex;
    }
  }
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " units)";
  return out;
}

[[noreturn]] void Fail(const char* what, std::int32_t type, const Units* text,
                       const std::string& sentence, const std::string& expected) {
  std::fprintf(stderr,
               "\nTaxCalculator check failed: %s\n  filing type: %ld\n  income text: %s\n"
               "  sentence:    %s\n  expected:    %s\n",
               what, static_cast<long>(type), text ? Describe(*text).c_str() : "(null)",
               sentence.c_str(), expected.c_str());
  __builtin_trap();
}

std::string Format2(double value) {
  char out[64];
  std::snprintf(out, sizeof out, "%.2f", value);
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// An amount as "%.2f" writes it: [-] digits . digit digit, or [-]inf.
bool IsAmount(std::string_view amount) {
  if (!amount.empty() && amount.front() == '-') amount.remove_prefix(1);
  if (amount == "inf") return true;
  const std::size_t point = amount.find('.');
  if (point == std::string_view::npos || point == 0 || amount.size() != point + 3) return false;
  for (std::size_t i = 0; i < amount.size(); ++i)
    if (i != point && (amount[i] < '0' || amount[i] > '9')) return false;
  return true;
}

void CheckSentence(std::int32_t type, const Units* text, const LevorantChar* result) {
  static const LevorantChar* const storage = result;
  if (result != storage) Fail("the result storage moved between calls", type, text, "", "");

  std::string sentence;
  std::size_t length = 0;
  while (length < ResultUnits && result[length] != 0) ++length;
  if (length == ResultUnits) Fail("no terminator inside the result storage", type, text, "", "");
  for (std::size_t i = 0; i < length; ++i) {
    const auto unit = static_cast<std::uint32_t>(result[i]);
    if (unit == 0 || unit >= 0x80) Fail("a unit outside ASCII in the sentence", type, text, "", "");
    sentence += static_cast<char>(unit);
  }

  if (text == nullptr) {
    const std::string expected = "No yearly income was given.";
    if (sentence != expected) Fail("null income text", type, text, sentence, expected);
    return;
  }
  if (type < 1 || type > 4) {
    const std::string expected = "The filing type " + std::to_string(type) +
                                 " is not one of 1 (single), 2 (married filing jointly), 3 "
                                 "(married filing separately) or 4 (head of household).";
    if (sentence != expected) Fail("unknown filing type", type, text, sentence, expected);
    return;
  }

  // "The income taxes on a yearly income of $<income> is $<tax> with a <rate> % tax bracket rate."
  constexpr std::string_view Head = "The income taxes on a yearly income of $";
  constexpr std::string_view TaxWords = " is $";
  constexpr std::string_view RateWords = " with a ";
  constexpr std::string_view Tail = " % tax bracket rate.";
  std::string_view rest = sentence;
  if (!StartsWith(rest, Head) || rest.size() < Head.size() + Tail.size() ||
      rest.substr(rest.size() - Tail.size()) != Tail)
    Fail("not an estimate sentence", type, text, sentence, "");
  rest = rest.substr(Head.size(), rest.size() - Head.size() - Tail.size());
  const std::size_t taxAt = rest.find(TaxWords);
  const std::size_t rateAt = rest.find(RateWords);
  if (taxAt == std::string_view::npos || rateAt == std::string_view::npos || rateAt < taxAt)
    Fail("not an estimate sentence", type, text, sentence, "");
  const std::string_view incomeShown = rest.substr(0, taxAt);
  const std::string_view taxShown =
      rest.substr(taxAt + TaxWords.size(), rateAt - taxAt - TaxWords.size());
  const std::string_view rateShown = rest.substr(rateAt + RateWords.size());
  if (!IsAmount(incomeShown) || !IsAmount(taxShown) || !IsAmount(rateShown))
    Fail("an amount that %.2f does not write", type, text, sentence, "");

  struct Rate {
    std::string_view shown;
    float value;
  };
  static const Rate Rates[] = {{"10.00", 0.10f}, {"12.00", 0.12f}, {"22.00", 0.22f},
                               {"24.00", 0.24f}, {"32.00", 0.32f}, {"35.00", 0.35f},
                               {"37.00", 0.37f}};
  std::optional<float> rate;
  for (const Rate& r : Rates)
    if (rateShown == r.shown) rate = r.value;
  if (!rate) Fail("a rate that is not one of the seven", type, text, sentence, "");

  const float income = static_cast<float>(
      levorant_reference::ReadIncome(reinterpret_cast<const LevorantChar*>(text->c_str())));
  const std::string incomeExpected = Format2(static_cast<double>(income));
  if (incomeShown != incomeExpected)
    Fail("the income shown is not the text's reading", type, text, sentence,
         "income " + incomeExpected);

  const float tax = *rate * income;
  const std::string taxExpected = Format2(static_cast<double>(tax));
  if (taxShown != taxExpected)
    Fail("the tax shown is not rate times income", type, text, sentence, "tax " + taxExpected);

  const std::optional<float> bracketRate = levorant_reference::RateWithGaps(type, income);
  if (!bracketRate || *bracketRate != *rate)
    Fail("the rate is not the bracket's", type, text, sentence,
         "rate " + Format2(static_cast<double>(bracketRate.value_or(NAN) * 100.0f)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t mode = 0;
  std::uint8_t typeByte = 0;
  if (size >= 2) {
    mode = data[0];
    typeByte = data[1];
    data += 2;
    size -= 2;
  }

  std::int32_t type = 1 + (typeByte & 3);
  bool nullText = false;
  if (typeByte == 0xBF) {
    nullText = true;
  } else if (typeByte >= 0xC0 && size >= 4) {
    type = static_cast<std::int32_t>(LittleEndian32(data));
    data += 4;
    size -= 4;
  }

  if (nullText) {
    CheckSentence(type, nullptr, TaxCalculator(type, nullptr));
    return 0;
  }

  const Units text = MakeText(mode, data, size);
  // Exactly as long as the text and its terminator, so that AddressSanitizer
  // sees any read past the end.
  const std::size_t units = text.size() + 1;
  const std::unique_ptr<LevorantChar[]> income(new LevorantChar[units]);
  for (std::size_t i = 0; i < text.size(); ++i) income[i] = static_cast<LevorantChar>(text[i]);
  income[text.size()] = 0;

#if defined(LEVORANT_FUZZ_CHECK_READER)
  const double read = levorant::number_text::ReadDecimal(income.get());
  const double expected = levorant_reference::ReadIncome(income.get());
  if (std::memcmp(&read, &expected, sizeof read) != 0) {
    char shown[2][40];
    std::snprintf(shown[0], sizeof shown[0], "%.17g", read);
    std::snprintf(shown[1], sizeof shown[1], "%.17g", expected);
    Fail("the reader's double is not strtod's", type, &text, shown[0], shown[1]);
  }
#endif

  CheckSentence(type, &text, TaxCalculator(type, income.get()));
  return 0;
}
