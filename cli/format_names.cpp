#include "format_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "format_table.h"

namespace zandrel {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

static_assert(kFormatShortNames.size() == kOutputFormats.size());

std::optional<int> FormatIndexFromText(std::string_view text) {
  for (std::size_t i = 0; i < kFormatShortNames.size(); ++i) {
    if (EqualIgnoringCase(text, kFormatShortNames[i])) return static_cast<int>(i);
  }
  int index = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (error != std::errc() || end != text.data() + text.size() || !IsValidFormatIndex(index)) {
    return std::nullopt;
  }
  return index;
}

}  // namespace zandrel
