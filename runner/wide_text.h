#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// Program text (UTF-8) to and from the UTF-16 text of the Windows W calls. Invalid sequences
// become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace zandrel
