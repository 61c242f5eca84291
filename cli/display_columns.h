#pragma once

#include <cstddef>
#include <string_view>

namespace zandrel {

// How many terminal columns a character takes: 2 for the wide characters of East Asian scripts
// (CJK ideographs, kana, Hangul, full-width forms) and emoji, 0 for combining marks and
// zero-width characters, 1 for the rest.
int CharacterColumns(char32_t character);

// The next character of UTF-8 text at `at`, and the bytes it takes (at least 1: a byte that
// starts no valid sequence counts as one character of its own).
struct Utf8Character {
  char32_t character;
  std::size_t bytes;
};
Utf8Character NextCharacter(std::string_view text, std::size_t at);

}  // namespace zandrel
