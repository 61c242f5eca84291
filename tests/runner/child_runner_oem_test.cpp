// On Windows the tools write in the OEM code page; the program shows the characters they mean.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "child_runner.h"
#include "runner_test_helpers.h"
#include "tool_sandbox.h"

namespace zandrel {
namespace {

TEST(ChildRunnerOemTest, OemBytesArriveAsTheMatchingAnsiCharacters) {
  // The bytes below are written for the code pages of an English system.
  ASSERT_EQ(GetOEMCP(), 437u);
  ASSERT_EQ(GetACP(), 1252u);
  const std::pair<const char*, std::string> cases[] = {
      {"print caf\\x82 \\x81ber \\x9C5 Stra\\xE1e \\x80a\\n",
       "caf\xC3\xA9 \xC3\xBC"
       "ber \xC2\xA3"
       "5 Stra\xC3\x9F"
       "e \xC3\x87"
       "a\n"},
      {"print Duration: 00:00:10.00, bitrate: 512 kb/s\\r\\n",
       "Duration: 00:00:10.00, bitrate: 512 kb/s\r\n"},
      // The text of a read ends at its first NUL byte, converted or not.
      {"print \\x82\\0\\x82\n", "\xC3\xA9"},
  };
  test::ToolSandbox sandbox;
  ChildRunner runner;
  for (const auto& [script, text] : cases) {
    SCOPED_TRACE(script);
    sandbox.SetScript(kQuorvex, script);
    ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
    EXPECT_EQ(ReadUntilEnded(runner), text);
  }
}

}  // namespace
}  // namespace zandrel
