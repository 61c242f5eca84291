#include "long_runs.h"

namespace zandrel {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool IsDelimiter(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsWordEnd(wchar_t c) { return c == L'_' || c == L'-' || c == L'.'; }
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The length of the first line of a run that is too long.
std::size_t FirstLineLength(std::wstring_view run, std::size_t longestRun) {
  for (const auto isBreak : {IsDelimiter, IsWordEnd}) {
    for (std::size_t end = longestRun; end > longestRun / 2; --end) {
      if (isBreak(run[end - 1])) return end;
    }
  }
  // Never between the two halves of a character outside the basic plane.
  return IsHighSurrogate(run[longestRun - 1]) ? longestRun - 1 : longestRun;
}

}  // namespace

std::wstring BreakLongRuns(std::wstring_view text, std::size_t longestRun) {
  std::wstring result;
  result.reserve(text.size() + text.size() / longestRun);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::wstring_view run = text.substr(start, end - start);
    while (run.size() > longestRun) {
      const std::size_t length = FirstLineLength(run, longestRun);
      result.append(run.substr(0, length)).push_back(L'\n');
      run.remove_prefix(length);
    }
    result.append(run);
    if (end < text.size()) result.push_back(text[end++]);
    start = end;
  }
  return result;
}

}  // namespace zandrel
