/*
 * Adds text to a ToolOutputTail in pieces and compares Lines() with what a console would show:
 * chunks are joined, text after a '\r' replaces the line, and blank lines vanish. A second test
 * checks the limit on kept lines and that Clear empties the tail.
 */
#include "tool_output_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel {
namespace {

using Lines = std::vector<std::string>;

TEST(ToolOutputTailTest, KeepsLinesAsAConsoleShowsThem) {
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
  } cases[] = {
      {"lines cut across chunks", {"Input #0, r", "m\r\nDuration: 1\n", "Exiting"},
       {"Input #0, rm", "Duration: 1", "Exiting"}},
      {"status lines overwrite each other",
       {"Pos: 1s ( 1%)\rPos: 2s ( 2%)\r", "Pos: 3s ( 3%)\r\nerror\n"},
       {"Pos: 3s ( 3%)", "error"}},
      {"the status line being written counts", {"start\nPos: 9s ( 9%)\r"},
       {"start", "Pos: 9s ( 9%)"}},
      {"blank lines dropped", {"\n\n\r\na\n\n"}, {"a"}},
  };
  for (const auto& c : cases) {
    ToolOutputTail tail;
    for (const std::string& chunk : c.chunks) tail.Add(chunk);
    EXPECT_EQ(tail.Lines(), c.expected) << c.name;
  }
}

TEST(ToolOutputTailTest, KeepsOnlyTheLastLines) {
  ToolOutputTail tail;
  for (int i = 1; i <= 40; ++i) tail.Add("line " + std::to_string(i) + "\n");
  tail.Add("partial");
  const Lines lines = tail.Lines();
  ASSERT_EQ(lines.size(), ToolOutputTail::kLineCount);
  EXPECT_EQ(lines.front(), "line 12");
  EXPECT_EQ(lines.back(), "partial");
  tail.Clear();
  EXPECT_TRUE(tail.Lines().empty());
}

}  // namespace
}  // namespace zandrel
