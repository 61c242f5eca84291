/*
 * Builds small PNG files in memory, byte by byte, and checks that ReadRgbaPng gives back their
 * pixels or refuses them. Pixels pass through FilteredRows, which filters them, then Png, which
 * compresses the rows and wraps them and a Header in checksummed chunks. Because each part is made
 * separately, a test can spoil one and leave the rest valid. The last test reads a real logo file
 * instead.
 */
#include "png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zandrel {
namespace {

// Each cast keeps the low eight bits, most significant byte first: 327 gives 00 00 01 47 in hex.
std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  const std::string typeAndData = type + data;
  // The checksum covers the type and the data but not the length in front of them.
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                         static_cast<uInt>(typeAndData.size()));
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + typeAndData +
         BigEndian32(static_cast<std::uint32_t>(crc));
}

std::string Compressed(const std::string& bytes) {
  // size goes in as the room available, the worst case for this input, and compress sets it to the
  // bytes really written.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()));
  out.resize(size);
  return out;
}

int PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Ties matter: a wins over b, and b over c. With a = 17, b = 90, c = 200, p is -93 and the
  // distances are 110, 183 and 293, so a is chosen.
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows of an RGBA picture, each filtered with the given PNG filter type.
std::string FilteredRows(const std::vector<std::uint8_t>& rgba, int width, int height, int filter) {
  const int stride = width * 4;
  std::string out;
  for (int y = 0; y < height; ++y) {
    out += static_cast<char>(filter);
    for (int i = 0; i < stride; ++i) {
      const int x = rgba[y * stride + i];
      // Neighbours are the same channel one pixel, so four bytes, away; those outside the picture
      // count as 0.
      const int a = i >= 4 ? rgba[y * stride + i - 4] : 0;
      const int b = y > 0 ? rgba[(y - 1) * stride + i] : 0;
      const int c = i >= 4 && y > 0 ? rgba[(y - 1) * stride + i - 4] : 0;
      const int predictors[] = {0, a, b, (a + b) / 2, PaethPredictor(a, b, c)};
      // The difference wraps modulo 256: 90 after 200 with filter 1 is -110, stored as 146, and
      // 146 + 200 wraps back to 90. The filter must be 0 to 4, as it indexes the table.
      out += static_cast<char>(x - predictors[filter]);
    }
  }
  return out;
}

std::string Header(int width, int height, int bitDepth, int colourType, int interlace) {
  return BigEndian32(width) + BigEndian32(height) + static_cast<char>(bitDepth) +
         static_cast<char>(colourType) + '\0' + '\0' + static_cast<char>(interlace);
}

std::string Png(const std::string& header, const std::string& rows) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
         Chunk("tEXt", std::string("Comment\0ignored", 15)) + Chunk("IDAT", Compressed(rows)) +
         Chunk("IEND", "");
}

// 3 x 2 pixels whose neighbours differ, so that every filter predicts something.
const std::vector<std::uint8_t> kPixels = {
    200, 10, 30, 255, 90, 250, 0, 128, 5, 5, 5, 0, 17, 34, 51, 68, 255, 0, 99, 1, 123, 234, 201, 77,
};

TEST(PngReader, UndoesEveryRowFilter) {
  for (int filter = 0; filter <= 4; ++filter) {
    SCOPED_TRACE(filter);
    const auto image = ReadRgbaPng(Png(Header(3, 2, 8, 6, 0), FilteredRows(kPixels, 3, 2, filter)));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->pixels, kPixels);
  }
}

TEST(PngReader, RefusesWhatIsNotAnEightBitRgbaPngOrIsDamaged) {
  const std::string rows = FilteredRows(kPixels, 3, 2, 0);
  const std::string good = Png(Header(3, 2, 8, 6, 0), rows);
  std::string badCrc = good;
  // Skips the signature, then the chunk's length and type; the checksum still belongs to the
  // unchanged data.
  badCrc[8 + 8 + 5] ^= 1;  // a byte of the header's data
  std::string unknownFilter = rows;
  unknownFilter[0] = 5;
  const std::pair<const char*, std::string> cases[] = {
      {"not a PNG", "GIF89a"},
      {"interlaced", Png(Header(3, 2, 8, 6, 1), rows)},
      {"RGB without alpha", Png(Header(3, 2, 8, 2, 0), rows)},
      {"16 bits per channel", Png(Header(3, 2, 16, 6, 0), rows)},
      {"zero width", Png(Header(0, 2, 8, 6, 0), rows)},
      {"damaged checksum", badCrc},
      {"unknown row filter", Png(Header(3, 2, 8, 6, 0), unknownFilter)},
      {"too few rows", Png(Header(3, 3, 8, 6, 0), rows)},
      {"cut short", good.substr(0, good.size() - 20)},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(ReadRgbaPng(bytes).has_value()) << name;
  }
}

TEST(PngReader, ReadsTheProgramLogo) {
  std::ifstream file(ZANDREL_LOGO_PNG, std::ios::binary);
  // Binary mode matters on Windows, where text mode would alter line-end bytes.
  const std::string bytes(std::istreambuf_iterator<char>(file), {});
  const auto image = ReadRgbaPng(bytes);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 327u);
  EXPECT_EQ(image->height, 47u);
  const auto alphaAt = [&](int x, int y) { return image->pixels[(y * 327 + x) * 4 + 3]; };
  EXPECT_EQ(alphaAt(0, 0), 0);    // outside the emblem's rounded plate
  EXPECT_EQ(alphaAt(6, 22), 255);  // the plate itself
  EXPECT_GT(alphaAt(6, 7), 0);     // its smoothed corner
  EXPECT_LT(alphaAt(6, 7), 255);
}

}  // namespace
}  // namespace zandrel
