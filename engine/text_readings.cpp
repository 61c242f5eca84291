/*
 * Reads numbers, times and marked fields out of text without consulting the locale. The readers
 * walk the text with an index that the small scan helpers move forward, and they accept a text
 * only if it is used up to its end. Bad input never throws: the number readers return 0, so a
 * caller cannot tell it from a real zero, while the field and time readers return an empty
 * optional.
 */
#include "text_readings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zandrel {
namespace {

constexpr char kDecimalSeparator = '.';
constexpr char kTimeSeparator = ':';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void SkipBlanks(const std::string& text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

// Reads one run of decimal digits; false when there is none or it grows past `limit`.
bool ScanNumber(const std::string& text, std::size_t& at, std::uint32_t limit,
                std::uint32_t& value) {
  SkipBlanks(text, at);
  const std::size_t first = at;
  value = 0;
  while (at < text.size() && IsDigit(text[at])) {
    // The limit is tested after each digit, so with the small limits passed here the product
    // cannot wrap.
    value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
    if (value > limit) return false;
    ++at;
  }
  return at > first;
}

// Moves `at` past the separator only when it is found; otherwise the skipped blanks are not
// consumed either.
bool ScanSeparator(const std::string& text, std::size_t& at, char separator) {
  std::size_t probe = at;
  SkipBlanks(text, probe);
  if (probe < text.size() && text[probe] == separator) {
    at = probe + 1;
    return true;
  }
  return false;
}

}  // namespace

std::string Trim(const std::string& text) {
  // The cast keeps bytes above 127, as in UTF-8 names, from counting as blanks where char is
  // signed.
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::size_t PosFrom(const std::string& find, const std::string& text, std::size_t start) {
  if (start < 1 || start > text.size()) return 0;
  const std::size_t found = text.find(find, start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

std::optional<std::string> ExtractField(const std::string& text, const std::string& startMarker,
                                        const std::string& endMarker) {
  const std::size_t found = text.find(startMarker);
  // Positions are 1-based here, with 0 for not found, which PosFrom also answers with 0. For "f
  // (12%) " with markers "f (" and "%) ", a is 1, b is 6 and fieldStart is 4, so two characters
  // from index 3 give "12".
  const std::size_t a = found == std::string::npos ? 0 : found + 1;
  const std::size_t b = PosFrom(endMarker, text, a);
  if (a == 0 || b <= a) return std::nullopt;
  const std::size_t fieldStart = a + startMarker.size();
  // The end marker was found inside the start marker, so there is no text between them.
  if (b < fieldStart) return std::string();
  return Trim(text.substr(fieldStart - 1, b - fieldStart));
}

std::int32_t ReadWholeNumber(const std::string& text) {
  std::size_t at = 0;
  SkipBlanks(text, at);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  int base = 10;
  if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
    base = 16;
    ++at;
  } else if (at + 1 < text.size() && text[at] == '0' &&
             (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  }

  // The negative side reaches one further, so -2147483648 is read but 2147483648 gives 0.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  const std::size_t first = at;
  for (; at < text.size(); ++at) {
    const int digit = base == 16 ? HexValue(text[at]) : (IsDigit(text[at]) ? text[at] - '0' : -1);
    if (digit < 0) return 0;
    value = value * base + digit;
    // Testing at each digit also keeps the 64-bit value from overflowing on long input.
    if (value > limit) return 0;
  }
  if (at == first) return 0;
  return static_cast<std::int32_t>(negative ? -value : value);
}

double ReadDecimalNumber(const std::string& text) {
  std::size_t at = 0;
  SkipBlanks(text, at);
  std::string number;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    // A plus sign is dropped because from_chars rejects a leading one; it does accept one in the
    // exponent.
    if (text[at] == '-') number += '-';
    ++at;
  }
  int digits = 0;
  bool separatorSeen = false;
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      ++digits;
    } else if (text[at] == kDecimalSeparator && !separatorSeen) {
      separatorSeen = true;
    } else {
      break;
    }
    number += text[at] == kDecimalSeparator ? '.' : text[at];
  }
  // A sign or a separator alone is no number, though ".5" and "5." are.
  if (digits == 0) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    number += 'e';
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) number += text[at++];
    const std::size_t exponentStart = at;
    while (at < text.size() && IsDigit(text[at])) number += text[at++];
    if (at == exponentStart) return 0;
  }
  SkipBlanks(text, at);
  if (at != text.size()) return 0;

  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A value out of double's range is reported as an error and so reads as 0.
  if (error != std::errc() || end != number.data() + number.size()) return 0;
  return value;
}

std::optional<std::uint32_t> ReadTimeOfDayMs(const std::string& text) {
  std::size_t at = 0;
  std::uint32_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
  if (!ScanNumber(text, at, 23, hours)) return std::nullopt;
  // A separator commits to a number after it: "1" is one o'clock, but "1:" gives nothing.
  if (ScanSeparator(text, at, kTimeSeparator)) {
    if (!ScanNumber(text, at, 59, minutes)) return std::nullopt;
    if (ScanSeparator(text, at, kTimeSeparator)) {
      if (!ScanNumber(text, at, 59, seconds)) return std::nullopt;
      // The digits are a count of milliseconds, not a decimal fraction: "00:01:02.50" gives 62050,
      // and ".5" adds 5.
      if (ScanSeparator(text, at, kDecimalSeparator) && !ScanNumber(text, at, 999, milliseconds)) {
        return std::nullopt;
      }
    }
  }
  SkipBlanks(text, at);
  if (at != text.size()) return std::nullopt;
  return ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
}

long long RoundHalfEven(long double value) {
  const long double floor = std::floor(value);
  const long double fraction = value - floor;
  long double rounded = floor;
  // Only an odd floor moves up at a half: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3 and
  // gives -2.
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(floor, 2.0L) != 0)) rounded += 1;
  // Written as a negated "less than" so that NaN, which fails every comparison, also returns 0
  // instead of reaching the cast.
  if (!(std::fabs(rounded) < static_cast<long double>(std::numeric_limits<long long>::max()))) {
    return 0;
  }
  return static_cast<long long>(rounded);
}

}  // namespace zandrel
