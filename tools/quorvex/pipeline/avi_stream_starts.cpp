/*
 * Patches a finished AVI in place: it walks the RIFF chunks from the top, steps into the header
 * list and overwrites four bytes in each stream header it meets, until the given values run out.
 * Reading and writing share one file position, so the walk seeks at each switch between them. A
 * false return can leave earlier headers already changed.
 */
#include "avi_stream_starts.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace zandrel::quorvex {
namespace {

// Where dwStart lies in a stream header's data: after fccType, fccHandler, dwFlags, wPriority,
// wLanguage, dwInitialFrames, dwScale and dwRate.
constexpr std::streamoff kStartInStreamHeader = 28;

uint32_t LittleEndian(const std::array<char, 4>& bytes) {
  uint32_t value = 0;
  // The cast keeps bytes above 0x7f from being sign-extended; 2c 01 00 00 gives 300.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::array<char, 4> LittleEndianBytes(uint32_t value) {
  std::array<char, 4> bytes{};
  for (char& byte : bytes) {
    byte = static_cast<char>(value & 0xff);
    value >>= 8;
  }
  return bytes;
}

bool Is(const std::array<char, 4>& fourcc, const char* name) {
  return std::equal(fourcc.begin(), fourcc.end(), name);
}

}  // namespace

bool WriteAviStreamStarts(const std::string& path, const std::vector<uint32_t>& starts) {
  std::fstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                    std::ios::in | std::ios::out | std::ios::binary);
  std::array<char, 4> fourcc{};
  std::array<char, 4> size{};
  const auto readChunkHead = [&] {
    return static_cast<bool>(file.read(fourcc.data(), 4) && file.read(size.data(), 4));
  };
  // "RIFF" size "AVI ", then "LIST" size "hdrl" holding "avih" and one "LIST" "strl" per stream,
  // each beginning with its "strh".
  if (!readChunkHead() || !Is(fourcc, "RIFF") || !file.read(fourcc.data(), 4) ||
      !Is(fourcc, "AVI ") || !readChunkHead() || !Is(fourcc, "LIST") ||
      !file.read(fourcc.data(), 4) || !Is(fourcc, "hdrl")) {
    return false;
  }
  // The list's size also counts the "hdrl" just read, hence the 4: a size of 300 leaves 296 bytes
  // of headers.
  const std::streamoff headersEnd =
      static_cast<std::streamoff>(file.tellg()) + LittleEndian(size) - 4;
  std::size_t stream = 0;
  while (stream < starts.size() && file.tellg() < headersEnd && readChunkHead()) {
    // A chunk is padded to an even length that its size leaves out, so a size of 5 moves on by 6.
    const std::streamoff next =
        static_cast<std::streamoff>(file.tellg()) + ((LittleEndian(size) + 1) & ~uint32_t{1});
    if (Is(fourcc, "LIST") && file.read(fourcc.data(), 4) && Is(fourcc, "strl") &&
        readChunkHead() && Is(fourcc, "strh")) {
      const std::array<char, 4> start = LittleEndianBytes(starts[stream++]);
      file.seekp(static_cast<std::streamoff>(file.tellg()) + kStartInStreamHeader);
      if (!file.write(start.data(), 4)) return false;
    }
    // Works however much of the chunk was read, and is the seek a stream needs between a write and
    // the next read.
    file.seekg(next);
  }
  return stream == starts.size() && file.flush().good();
}

}  // namespace zandrel::quorvex
