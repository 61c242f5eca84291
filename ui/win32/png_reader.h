#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zandrel {

// A picture as rows of 8-bit red, green, blue and alpha values, top row first.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Decodes a PNG file of 8 bits per channel with alpha (colour type 6), not interlaced: the one
// kind the program's logo is. Nothing when the bytes are no such PNG or are damaged.
std::optional<RgbaImage> ReadRgbaPng(std::string_view file);

}  // namespace zandrel
