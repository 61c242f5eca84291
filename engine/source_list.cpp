/*
 * Converts between the source box's text and a list of paths; the first character after trimming
 * decides between one bare path and a quoted list.
 */
#include "source_list.h"

#include "text_readings.h"

namespace zandrel {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::vector<std::string> ParseSourceList(const std::string& text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return {};
  if (trimmed.front() != '"') return {trimmed};

  std::vector<std::string> paths;
  std::size_t at = 0;
  while (at < trimmed.size()) {
    if (IsBlank(trimmed[at])) {
      ++at;
    } else if (trimmed[at] == '"') {
      const std::size_t close = trimmed.find('"', at + 1);
      // An unclosed quote ends at the text's size, which puts `at` one past it and ends the loop.
      const std::size_t end = close == std::string::npos ? trimmed.size() : close;
      if (end > at + 1) paths.push_back(trimmed.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      // The first character is neither blank nor quote, so the word is never empty and the loop
      // always advances.
      std::size_t end = at;
      while (end < trimmed.size() && !IsBlank(trimmed[end]) && trimmed[end] != '"') ++end;
      paths.push_back(trimmed.substr(at, end - at));
      at = end;
    }
  }
  return paths;
}

std::string FormatSourceList(const std::vector<std::string>& paths) {
  // A lone path can stay bare because unquoted text is parsed whole, inner blanks included.
  if (paths.size() == 1) return paths.front();
  std::string text;
  for (const std::string& path : paths) {
    if (!text.empty()) text += ' ';
    text += '"' + path + '"';
  }
  return text;
}

}  // namespace zandrel
