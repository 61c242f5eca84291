#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zandrel {

// The short names by which the console program takes the formats, in the order of the format
// table (kOutputFormats).
inline constexpr std::array<std::string_view, 12> kFormatShortNames{
    "mp4", "mpeg1", "divx", "xvid", "h264", "wmv", "xbox", "flv", "psp", "mov", "3gp", "mp3"};

// The index in the format table named by a short name (in any case) or by its number, 0 to 11.
std::optional<int> FormatIndexFromText(std::string_view text);

}  // namespace zandrel
