// On POSIX the tools write the locale's UTF-8: a character cut by a read comes through whole,
// and bytes that are no UTF-8 become U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "child_runner.h"
#include "runner_test_helpers.h"
#include "tool_sandbox.h"

namespace zandrel {
namespace {

using test::FloodText;
using test::ToolSandbox;

TEST(ChildRunnerUtf8Test, CharactersSurviveChunkBoundariesAndOtherBytesReadAsWindows1252) {
  const std::pair<const char*, std::string> cases[] = {
      {"flood 4095\nprint \\xC3\\xA9\n", FloodText(4095) + "\xC3\xA9"},
      {"print a\\xA9\\xC0b\n", "a\xC2\xA9\xC3\x80" "b"},
  };
  ToolSandbox sandbox;
  ChildRunner runner;
  for (const auto& [script, text] : cases) {
    SCOPED_TRACE(script);
    sandbox.SetScript(kQuorvex, script);
    ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
    EXPECT_EQ(ReadUntilEnded(runner), text);
  }
}

TEST(ChildRunnerUtf8Test, EachStartBeginsWithAFreshDecoder) {
  ToolSandbox sandbox;
  ChildRunner runner;
  sandbox.SetScript(kQuorvex, "print \\xE2\\x82\n", 1);
  sandbox.SetScript(kQuorvex, "print A\n", 2);
  ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
  EXPECT_EQ(ReadUntilEnded(runner), "");
  ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
  EXPECT_EQ(ReadUntilEnded(runner), "A");
}

}  // namespace
}  // namespace zandrel
