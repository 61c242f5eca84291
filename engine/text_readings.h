#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zandrel {

// Removes every character whose code is 32 or less from both ends.
std::string Trim(const std::string& text);

// 1-based position of the first `find` in `text` that begins at or after `start`; 0 when there
// is none (or `start` is below 1).
std::size_t PosFrom(const std::string& find, const std::string& text, std::size_t start);

// The text between the first `startMarker` and the first `endMarker` at or after it, trimmed;
// nothing when the start marker is missing or no end marker follows it.
std::optional<std::string> ExtractField(const std::string& text, const std::string& startMarker,
                                        const std::string& endMarker);

// The tools print numbers and times the same way in every locale, so these readings use "." as
// the decimal separator and ":" as the time separator whatever the user's regional settings.

// A signed 32-bit whole number: blanks, an optional sign, decimal digits or hexadecimal digits
// after "$", "x", "X", "0x" or "0X", nothing after. Any other text reads as 0.
std::int32_t ReadWholeNumber(const std::string& text);
// A decimal number: blanks, an optional sign, digits with at most one ".", an optional exponent,
// blanks. Any other text reads as 0.
double ReadDecimalNumber(const std::string& text);
// A time of day, hours[:minutes[:seconds[.fraction]]] with blanks allowed before each number and
// separator, the fraction read as whole milliseconds; hours below 24, minutes and seconds below
// 60, milliseconds below 1000. The milliseconds since midnight, or nothing for any other text.
std::optional<std::uint32_t> ReadTimeOfDayMs(const std::string& text);
// Whole seconds of a time of day, milliseconds dropped.
inline std::uint32_t SecondOfTheDay(std::uint32_t milliseconds) { return milliseconds / 1000; }

// To the nearest whole number, halves to the even one.
long long RoundHalfEven(long double value);

}  // namespace zandrel
