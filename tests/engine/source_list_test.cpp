/*
 * Checks the two directions between the source box's text and a list of paths. ParseSourceList
 * reads what a user may have typed, and FormatSourceList writes a list that the parser reads back
 * unchanged.
 */
#include "source_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel::test {
namespace {

using Paths = std::vector<std::string>;

// The first character after the blanks decides. Without a quote there, the whole text is one path,
// blanks included; with one, the text is split, and unquoted parts after it end at a blank. Empty
// quotes give no path, and a missing last quote is forgiven.
TEST(SourceListTest, ReadsTheSourceBoxText) {
  const struct {
    const char* text;
    Paths paths;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"/videos/a.rm", {"/videos/a.rm"}},
      {"  /my videos/a b.rm  ", {"/my videos/a b.rm"}},
      // A quote inside a path that does not start with one is part of the name.
      {"/videos/say \"hi\".rm", {"/videos/say \"hi\".rm"}},
      {"\"/videos/a.rm\"", {"/videos/a.rm"}},
      {" \"/v/a b.rm\" \"/v/c.rmvb\" ", {"/v/a b.rm", "/v/c.rmvb"}},
      {"\"/v/a.rm\"\"/v/b.rm\"", {"/v/a.rm", "/v/b.rm"}},
      {"\"/v/a.rm\" /v/b.rm /v/c.rm", {"/v/a.rm", "/v/b.rm", "/v/c.rm"}},
      {"\"/v/a.rm\" \"\" \"/v/b.rm", {"/v/a.rm", "/v/b.rm"}},
      {"\"C:\\Videos\\a.rm\" \"C:\\Videos\\b.rm\"", {"C:\\Videos\\a.rm", "C:\\Videos\\b.rm"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSourceList(c.text), c.paths) << c.text;
}

TEST(SourceListTest, WritesOnePathAsItIsAndSeveralQuotedAndReadsThemBack) {
  EXPECT_EQ(FormatSourceList({}), "");
  // A single path needs no quotes even with a blank in it, as the parser takes unquoted text
  // whole.
  EXPECT_EQ(FormatSourceList({"/my videos/a.rm"}), "/my videos/a.rm");
  const Paths several{"/my videos/a.rm", "/v/b.rmvb", "/v/c d.rm"};
  EXPECT_EQ(FormatSourceList(several), "\"/my videos/a.rm\" \"/v/b.rmvb\" \"/v/c d.rm\"");
  EXPECT_EQ(ParseSourceList(FormatSourceList(several)), several);
}

}  // namespace
}  // namespace zandrel::test
