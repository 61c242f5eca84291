// The window's text rules that need no window: long runs broken for message boxes.
#include <gtest/gtest.h>

#include <string>

#include "long_runs.h"

namespace zandrel {
namespace {

std::wstring WithoutLineBreaks(std::wstring text) {
  std::erase(text, L'\n');
  return text;
}

TEST(BreakLongRuns, BreaksOnlyRunsWithoutSpacesThatAreTooLong) {
  const struct {
    const wchar_t* text;
    const wchar_t* broken;
  } cases[] = {
      {L"", L""},
      {L"short words stay as they are", L"short words stay as they are"},
      {L"exactly10c", L"exactly10c"},
      // A delimiter in the second half of the line ends it.
      {L"C:\\abcdef\\hijklmn\\q.rm", L"C:\\abcdef\\\nhijklmn\\\nq.rm"},
      {L"/home/users/x/y.rmvb", L"/home/\nusers/x/\ny.rmvb"},
      // Else after the end of a word within a name; a delimiter comes first.
      {L"abcdef_ghijklmn", L"abcdef_\nghijklmn"},
      {L"abcdef\\g_hijkl", L"abcdef\\\ng_hijkl"},
      // None there: cut at the longest length.
      {L"abcdefghijklmnopqrstuvwxy", L"abcdefghij\nklmnopqrst\nuvwxy"},
      {L"\\abcdefghijklm", L"\\abcdefghi\njklm"},
      // Spaces and line breaks start a new run.
      {L"ab cdefghijklmn", L"ab cdefghijkl\nmn"},
      {L"abcdefghij\nabcdefghij abcdefghij", L"abcdefghij\nabcdefghij abcdefghij"},
      // A character outside the basic plane stays whole.
      {L"abcdefghi\U0001F600jk", L"abcdefghi\n\U0001F600jk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    const std::wstring broken = BreakLongRuns(c.text, 10);
    EXPECT_EQ(broken, c.broken);
    EXPECT_EQ(WithoutLineBreaks(broken), WithoutLineBreaks(c.text));
  }
}

TEST(BreakLongRuns, KeepsEveryLineOfARealPathWithinTheLength) {
  const std::wstring path =
      L"\"C:\\Users\\someone\\Documents\\Videos\\archive_of_old_recordings_from_the_nineties\\"
      L"party_at_grandmas_house_with_everyone_there_1997_part_two_of_three.rmvb\".";
  const std::wstring broken = BreakLongRuns(L"Can't codec " + path);
  EXPECT_EQ(WithoutLineBreaks(broken), L"Can't codec " + path);
  std::size_t lineStart = 0;
  for (std::size_t end = broken.find(L'\n'); end != std::wstring::npos;
       end = broken.find(L'\n', lineStart)) {
    EXPECT_LE(end - lineStart, 60u);
    lineStart = end + 1;
  }
  EXPECT_NE(broken.find(L"\\\narchive"), std::wstring::npos) << "breaks after a delimiter";
}

}  // namespace
}  // namespace zandrel
