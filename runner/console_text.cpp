#include "console_text.h"

#include <cstddef>

namespace zandrel {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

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
      text += kReplacement;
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
    } else if (i + valid == input.size()) {
      pending_ = input.substr(i);
    } else {
      // One replacement for the broken start; the byte that broke it is looked at anew.
      text += kReplacement;
    }
    i += valid;
  }
  return text;
}

}  // namespace zandrel
