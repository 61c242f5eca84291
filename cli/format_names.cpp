/*
 * Finds an output format from what the user typed, trying the names before the numbers.
 */
#include "format_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zandrel {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Passing both ends makes texts of different length unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

const OutputFormat* FormatFromText(std::string_view text) {
  for (const OutputFormat& format : kOutputFormats) {
    if (EqualIgnoringCase(text, format.consoleName)) return &format;
  }
  int number = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "3x" stops at the "x" and gives nothing, as does an empty
  // text.
  if (error != std::errc() || end != text.data() + text.size()) return nullptr;
  return FormatAt(number);
}

}  // namespace zandrel
