#include "console_text.h"

#include <cstddef>

namespace zandrel {
namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; its other bytes are Latin-1's, which
// are the code points of the same number.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A byte that is no part of UTF-8, read as Windows-1252 (Latin-1): the charset that tags and
// names outside UTF-8 are most often written in, and what a terminal set to it would show.
void AppendWindows1252(std::string& text, unsigned char byte) {
  const char32_t code = byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
  if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  text += static_cast<char>(0x80 | (code & 0x3F));
}

// How a lead byte starts a sequence: its total length and the range allowed for the byte after
// it. The narrowed ranges reject overlong forms, surrogates and code points above U+10FFFF.
struct LeadByte {
  std::size_t length;  // 0: the byte cannot start a sequence
  unsigned char second_min;
  unsigned char second_max;
};

LeadByte ClassifyLead(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool Within(unsigned char byte, unsigned char min, unsigned char max) {
  return byte >= min && byte <= max;
}

}  // namespace

std::string ConsoleTextDecoder::Decode(std::string_view bytes) {
  std::string input = pending_;
  input.append(bytes);
  pending_.clear();

  std::string text;
  text.reserve(input.size());
  std::size_t i = 0;
  while (i < input.size()) {
    const auto lead = static_cast<unsigned char>(input[i]);
    if (lead < 0x80) {
      text += input[i++];
      continue;
    }
    const LeadByte kind = ClassifyLead(lead);
    if (kind.length == 0) {
      AppendWindows1252(text, lead);
      ++i;
      continue;
    }
    // Count the continuation bytes that fit; a short valid prefix at the end waits for more.
    std::size_t valid = 1;
    while (valid < kind.length && i + valid < input.size()) {
      const auto next = static_cast<unsigned char>(input[i + valid]);
      const bool fits =
          valid == 1 ? Within(next, kind.second_min, kind.second_max) : Within(next, 0x80, 0xBF);
      if (!fits) break;
      ++valid;
    }
    if (valid == kind.length) {
      text.append(input, i, valid);
      i += valid;
    } else if (i + valid == input.size()) {
      pending_ = input.substr(i);
      i += valid;
    } else {
      // A broken start is no UTF-8: its first byte is read alone, the rest looked at anew.
      AppendWindows1252(text, lead);
      ++i;
    }
  }
  return text;
}

}  // namespace zandrel
