#include "estimate.h"

#include <cstddef>
#include <cstring>

#include "calculator/sentence_words.h"
#include "number_text/decimal_grammar.h"
#include "quoting.h"

namespace levorant::cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The sentence's fixed words around the numbers, the library's own, each
// copied with zeros after it to whole blocks, so that blocks of it may be read.
struct Words {
  alignas(16) char text[48];
  std::size_t size;
};
template <std::size_t Size>
constexpr Words Padded(const char (&text)[Size]) {
  static_assert(Size - 1 <= sizeof Words::text, "the words fit in whole blocks");
  Words words{};
  for (std::size_t i = 0; i + 1 < Size; ++i) words.text[i] = text[i];
  words.size = Size - 1;
  return words;
}
namespace words = calculator::sentence_words;
constexpr Words BeforeIncome = Padded(words::EstimateIncome);
constexpr Words BeforeTax = Padded(words::EstimateTax);
constexpr Words BeforeRate = Padded(words::EstimateRate);
constexpr Words AfterRate = Padded(words::EstimateEnd);

// The sentence is read with a cursor: no bounds checks or copies beyond
// what the grammar needs, as the tabular formats read every sentence.
struct SentenceCursor {
  const char* p;
  const char* end;

  // Takes `words` from the front.
  bool Take(const Words& words) {
    const auto left = static_cast<std::size_t>(end - p);
    if (left < words.size) return false;
#if defined(LEVORANT_CLI_SSE2)
    // A block at a time: whole blocks of the words, the last one ending where
    // they end (over the one before it, if need be); words shorter than a
    // block where the text goes on for one.
    const auto same = [&](std::size_t k) {
      return _mm_movemask_epi8(_mm_cmpeq_epi8(
                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(words.text + k)))) == 0xFFFF;
    };
    if (words.size >= BlockSize) {
      for (std::size_t k = 0; k + BlockSize < words.size; k += BlockSize) {
        if (!same(k)) return false;
      }
      if (!same(words.size - BlockSize)) return false;
      p += words.size;
      return true;
    }
    if (left >= BlockSize) {
      const auto equal = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(words.text)))));
      const unsigned needed = (1u << words.size) - 1;
      if ((equal & needed) != needed) return false;
      p += words.size;
      return true;
    }
#endif
    if (std::memcmp(p, words.text, words.size) != 0) return false;
    p += words.size;
    return true;
  }

  // Takes digits "." two digits (after `sign` bytes of sign) into number.
  bool TakeFixed(std::size_t sign, std::string_view& number) {
    const char* const start = p;
    const char* q = p + sign;
#if defined(LEVORANT_CLI_SSE2)
    // Most amounts: the digits, the point and the cents in one block (the
    // sentence goes on after every amount for more than a block).
    if (end - q >= static_cast<std::ptrdiff_t>(BlockSize)) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      // '0' <= byte <= '9', as signed bytes (so no byte of 0x80 or more).
      const auto digit = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)),
                                          _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), block))));
      const auto whole = static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(~digit));
      if (whole + 3 <= BlockSize) {
        if (whole == 0 || q[whole] != '.' || ((digit >> (whole + 1)) & 3u) != 3u) return false;
        p = q + whole + 3;
        number = std::string_view(start, static_cast<std::size_t>(p - start));
        return true;
      }
    }
#endif
    const char* const digits = q;
    while (q != end && IsDigit(*q)) ++q;
    if (q == digits || end - q < 3 || q[0] != '.' || !IsDigit(q[1]) || !IsDigit(q[2])) return false;
    p = q + 3;
    number = std::string_view(start, static_cast<std::size_t>(p - start));
    return true;
  }

  // Takes an amount: [-] digits "." two digits, or [-] "inf".
  bool TakeAmount(std::string_view& amount) {
    const std::size_t sign = p != end && *p == '-' ? 1 : 0;
    if (end - p >= static_cast<std::ptrdiff_t>(sign + 3) && p[sign] == 'i' && p[sign + 1] == 'n' &&
        p[sign + 2] == 'f') {
      amount = std::string_view(p, sign + 3);
      p += sign + 3;
      return true;
    }
    return TakeFixed(sign, amount);
  }
};

// The internal error of a sentence that cannot be read, out of the way of
// SentenceNumbers, which every row of a tabular format calls.
[[gnu::noinline]] void ReportUnreadSentence(std::string_view text, OutputBuffer& messages) {
  std::string message = "levorant: internal error: the library's sentence cannot be read: ";
  AppendQuoted(text, message);
  messages.Append(message);
  messages.EndLine();
}

}  // namespace

const char* StrictProblem(std::string_view text) {
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return "holds a NUL character";
  if (!IsWellFormedUtf8(text)) return "is not valid UTF-8";
  if (!IsWholeNumber(text)) return "is not a number";
  return nullptr;
}

std::string_view IncomeInWords(std::string_view income) {
  constexpr std::string_view NoCents = ".00";
  if (income.size() > NoCents.size() && income.substr(income.size() - NoCents.size()) == NoCents) {
    income.remove_suffix(NoCents.size());
  }
  return income;
}

bool SentenceNumbers(const LevorantChar* sentence, std::string& utf8, EstimateNumbers& numbers,
                     OutputBuffer& messages) {
  // Every sentence is ASCII, copied in blocks; the rest of another text too.
  // The room holds any sentence and a block after it.
  static_assert(Utf8Room(SentenceReadable) >= SentenceReadable + BlockSize);
  if (utf8.size() < Utf8Room(SentenceReadable)) utf8.resize(Utf8Room(SentenceReadable));
  std::size_t size = CopyAsciiPrefix(sentence, SentenceReadable, utf8.data(), SentenceReadable);
  if (sentence[size] != 0) {
    std::size_t count = size;
    while (sentence[count] != 0) ++count;
    size = static_cast<std::size_t>(EncodeUtf8(sentence + size, count - size, utf8.data() + size) -
                                    utf8.data());
  }
  const std::string_view text(utf8.data(), size);
  if (ReadEstimateSentence(text, numbers)) return true;
  ReportUnreadSentence(text, messages);
  return false;
}

void AppendStrictReport(std::string_view income, const char* problem, std::string_view read_as,
                        std::string& message) {
  AppendQuoted(income, message);
  message += ' ';
  message += problem;
  message += "; read as ";
  message += read_as;
}

bool IsWholeNumber(std::string_view text) {
  using number_text::IsDecimalSpace;
  using Cursor = number_text::BoundedCursor<char>;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && IsDecimalSpace(*p)) ++p;
  const auto number = number_text::ScanDecimal(Cursor{p, end}, [](unsigned) {});
  if (!number.found) return false;
  for (p = number.end.p; p != end; ++p) {
    if (!IsDecimalSpace(*p)) return false;
  }
  return true;
}

bool ReadEstimateSentence(std::string_view sentence, EstimateNumbers& numbers) {
  SentenceCursor rest{sentence.data(), sentence.data() + sentence.size()};
  return rest.Take(BeforeIncome) && rest.TakeAmount(numbers.income) && rest.Take(BeforeTax) &&
         rest.TakeAmount(numbers.tax) && rest.Take(BeforeRate) && rest.TakeFixed(0, numbers.rate) &&
         rest.Take(AfterRate) && rest.p == rest.end;
}

IncomeEstimator::IncomeEstimator(std::int32_t filing_type, RecordFormat format, bool strict,
                                 OutputBuffer& out, OutputBuffer& messages)
    : filing_type_(filing_type),
      format_(format),
      strict_(strict),
      plain_(format == RecordFormat::Sentence && !strict),
      out_(out),
      messages_(messages) {}

bool IncomeEstimator::Write(std::string_view typed, const LevorantChar* utf16, std::size_t units,
                            const LevorantChar* sentence) {
  const char* const problem = strict_ ? StrictProblem(typed) : nullptr;
  if (format_ == RecordFormat::Sentence && problem == nullptr) {
    WriteSentenceRecord(sentence, out_);
    return true;
  }
  EstimateNumbers numbers;
  if (!SentenceNumbers(sentence, sentence_, numbers, messages_)) return false;
  if (problem != nullptr) Report(typed, problem, IncomeInWords(numbers.income));
  switch (format_) {
    case RecordFormat::Sentence:
      WriteSentenceRecord(sentence, out_);
      break;
    case RecordFormat::Csv:
      WriteCsvRecord(utf16, units, numbers, out_);
      break;
    case RecordFormat::Tsv:
      WriteTsvRecord(utf16, units, numbers, out_);
      break;
    case RecordFormat::Jsonl:
      WriteJsonRecord(utf16, units, numbers, out_);
      break;
  }
  return true;
}

void IncomeEstimator::Report(std::string_view income, const char* problem,
                             std::string_view read_as) {
  reported_ = true;
  message_ = "levorant: ";
  message_ += source_.kind;
  message_ += ' ';
  message_ += std::to_string(source_.number);
  message_ += ": ";
  AppendStrictReport(income, problem, read_as, message_);
  messages_.Append(message_);
  messages_.EndLine();
}

}  // namespace levorant::cli
