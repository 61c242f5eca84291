/*
 * Decodes a PNG held in memory into rows of RGBA bytes. ReadRgbaPng walks the chunks, checks each
 * checksum and joins the compressed data; Inflate unpacks it to the exact size that the header
 * implies, and Unfilter turns the filtered rows into pixels. The header must come before the data,
 * and a failure at one step ends the whole read with no image. Bytes after the end chunk are not
 * looked at.
 */
#include "png_reader.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zandrel {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::size_t kBytesPerPixel = 4;
constexpr std::uint32_t kMaxSide = 1u << 14;  // far beyond any logo; keeps sizes in range
constexpr std::uint8_t kRgbaColourType = 6;

// Needs at least four bytes. The casts keep a char above 0x7F from counting as negative; the bytes
// 00 00 00 0D give 13.
std::uint32_t BigEndian32(std::string_view bytes) {
  return (std::uint32_t{static_cast<std::uint8_t>(bytes[0])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[2])} << 8) |
         std::uint32_t{static_cast<std::uint8_t>(bytes[3])};
}

bool ChunkCrcMatches(std::string_view typeAndData, std::uint32_t expected) {
  const auto* data = reinterpret_cast<const Bytef*>(typeAndData.data());
  return crc32(crc32(0, nullptr, 0), data, static_cast<uInt>(typeAndData.size())) == expected;
}

// Inflates the zlib stream into exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> Inflate(const std::string& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // All input and output are given at once, so one call must reach the end of the stream. A stream
  // that is cut off or holds more than `size` bytes does not end here, and one that holds less
  // leaves avail_out above zero.
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (result != Z_STREAM_END || z.avail_out != 0) return std::nullopt;
  return out;
}

// Picks the neighbour nearest to left + up - upLeft, with ties going to left, then up, as the PNG
// filter demands. For 10, 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and up wins.
std::uint8_t Paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
  if (toUp <= toUpLeft) return static_cast<std::uint8_t>(up);
  return static_cast<std::uint8_t>(upLeft);
}

// Undoes each row's filter into the image's pixels; false for an unknown filter.
bool Unfilter(const std::vector<std::uint8_t>& filtered, RgbaImage& image) {
  const std::size_t stride = std::size_t{image.width} * kBytesPerPixel;
  image.pixels.assign(stride * image.height, 0);
  const std::vector<std::uint8_t> zeroRow(stride, 0);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Each filtered row has one filter byte before its `stride` bytes, hence the step of stride +
    // 1.
    const std::uint8_t filter = filtered[y * (stride + 1)];
    const std::uint8_t* in = &filtered[y * (stride + 1) + 1];
    std::uint8_t* row = &image.pixels[y * stride];
    const std::uint8_t* up = y == 0 ? zeroRow.data() : row - stride;
    for (std::size_t i = 0; i < stride; ++i) {
      // The same channel of the pixel to the left, already restored in this row, so the bytes must
      // be done in rising order.
      const int left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
      const int upLeft = i >= kBytesPerPixel ? up[i - kBytesPerPixel] : 0;
      int predictor = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predictor = left;
          break;
        case 2:
          predictor = up[i];
          break;
        case 3:
          predictor = (left + up[i]) / 2;
          break;
        case 4:
          predictor = Paeth(left, up[i], upLeft);
          break;
        default:
          return false;
      }
      // The cast keeps the sum modulo 256, as the filters need: 200 + 100 gives 44.
      row[i] = static_cast<std::uint8_t>(in[i] + predictor);
    }
  }
  return true;
}

}  // namespace

std::optional<RgbaImage> ReadRgbaPng(std::string_view file) {
  if (!file.starts_with(kSignature)) return std::nullopt;
  file.remove_prefix(kSignature.size());

  RgbaImage image;
  std::string compressed;
  bool sawHeader = false;
  while (true) {
    // Length, type and checksum take four bytes each. The length is then compared with what
    // remains after them, since adding 12 to it could overflow.
    if (file.size() < 12) return std::nullopt;
    const std::uint32_t length = BigEndian32(file);
    if (length > file.size() - 12) return std::nullopt;
    const std::string_view typeAndData = file.substr(4, 4 + length);
    const std::string_view type = typeAndData.substr(0, 4);
    const std::string_view data = typeAndData.substr(4);
    if (!ChunkCrcMatches(typeAndData, BigEndian32(file.substr(8 + length)))) return std::nullopt;
    file.remove_prefix(12 + length);

    if (type == "IHDR") {
      if (sawHeader || data.size() != 13) return std::nullopt;
      sawHeader = true;
      image.width = BigEndian32(data);
      image.height = BigEndian32(data.substr(4));
      const bool supported = data[8] == 8 && data[9] == kRgbaColourType && data[10] == 0 &&
                             data[11] == 0 && data[12] == 0;
      if (!supported || image.width == 0 || image.height == 0 || image.width > kMaxSide ||
          image.height > kMaxSide) {
        return std::nullopt;
      }
    } else if (type == "IDAT") {
      if (!sawHeader) return std::nullopt;
      compressed.append(data);
    } else if (type == "IEND") {
      break;
    } else if (!(type[0] & 0x20)) {
      return std::nullopt;  // a critical chunk this reader does not know
    }
  }
  if (!sawHeader) return std::nullopt;

  // One filter byte per row: 2 by 3 pixels need (2 * 4 + 1) * 3 = 27 bytes. At the largest sides
  // it is 1,073,758,208, which still fits zlib's 32-bit counts.
  const std::size_t filteredSize = (std::size_t{image.width} * kBytesPerPixel + 1) * image.height;
  const std::optional<std::vector<std::uint8_t>> filtered = Inflate(compressed, filteredSize);
  if (!filtered || !Unfilter(*filtered, image)) return std::nullopt;
  return image;
}

}  // namespace zandrel
