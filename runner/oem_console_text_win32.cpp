/*
 * Converts one read from OEM bytes to UTF-8 by way of ANSI and UTF-16.
 */
#include "oem_console_text.h"

#include <windows.h>

#include "wide_text.h"

namespace zandrel {

std::string OemConsoleText(std::string_view bytes) {
  // OemToCharA converts up to the terminating NUL, in place.
  std::string ansi(bytes.substr(0, bytes.find('\0')));
  // MultiByteToWideChar rejects a length of zero.
  if (ansi.empty()) return {};
  OemToCharA(ansi.c_str(), ansi.data());

  const int length = static_cast<int>(ansi.size());
  // This call only measures; the explicit length keeps the terminating NUL out of the count.
  const int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), count);
  return Utf8FromWide(wide);
}

}  // namespace zandrel
