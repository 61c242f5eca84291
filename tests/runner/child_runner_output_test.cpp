/*
 * Checks what one request for output returns: the text waiting in the pipe, taken in chunks of
 * 4096 bytes, each cut at its first NUL byte, without blocking for more. Each test gives the fake
 * tool a script, starts it through the fixture and compares the text read with what the script
 * prints. Tests that expect everything from one call wait for the tool to end first; the others
 * read while it may still be running.
 */
#include <gtest/gtest.h>

#include <string>

#include "child_runner.h"
#include "runner_test_helpers.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel {
namespace {

using test::FloodText;
using test::ToolSandbox;
using test::WaitUntil;

class ChildRunnerOutputTest : public ::testing::Test {
 protected:
  bool Start(const std::string& script) {
    sandbox_.SetScript(kQuorvex, script);
    return runner_.StartChild(CommandFor(sandbox_.ToolPath(kQuorvex)));
  }

  // Declared before the runner, so it is destroyed after it: the runner lets go of its tool while
  // the sandbox still exists.
  ToolSandbox sandbox_;
  ChildRunner runner_;
};

TEST_F(ChildRunnerOutputTest, NothingWaitingGivesEmptyTextWithoutBlocking) {
  ASSERT_TRUE(Start("hang\n"));
  EXPECT_EQ(runner_.ReadChildOutput(), "");
  EXPECT_TRUE(runner_.ChildStillActive());

  ASSERT_TRUE(Start("exit 0\n"));
  ASSERT_TRUE(WaitUntil([&] { return runner_.ChildHasEnded(); }, "the tool to end"));
  EXPECT_EQ(runner_.ReadChildOutput(), "");
}

TEST_F(ChildRunnerOutputTest, OneCallReturnsEverythingWaitingOnceTheChildHasEnded) {
  struct OutputCase {
    const char* script;
    std::string text;
  };
  // In the last case "head", the NUL and "hidden" take 4 + 1 + 6 = 11 bytes, leaving room for 4085
  // flood bytes in the first chunk. That chunk is cut to "head", and the second chunk holds the
  // last 11 flood bytes, from offset 4096 - 11.
  const OutputCase cases[] = {
      {"print hello\\n\n", "hello\n"},
      {"print out\\n\neprint err\\n\nprint out again\\n\n", "out\nerr\nout again\n"},
      {"print abc\\0def\\n\n", "abc"},
      {"print \\0abc\n", ""},
      {"flood 4096\n", FloodText(4096)},
      {"flood 5000\n", FloodText(5000)},
      // The NUL byte cuts only the chunk it is in.
      {"flood 4096\nprint tail\\0hidden\n", FloodText(4096) + "tail"},
      {"print head\\0hidden\nflood 4096\n", "head" + FloodText(4096).substr(4096 - 11)},
  };
  for (const OutputCase& test_case : cases) {
    SCOPED_TRACE(test_case.script);
    ASSERT_TRUE(Start(test_case.script));
    // Nothing is read until the tool ends, so each case must print little enough to fit in the
    // pipe; otherwise the tool would block and never end.
    ASSERT_TRUE(WaitUntil([&] { return runner_.ChildHasEnded(); }, "the tool to end"));
    EXPECT_EQ(runner_.ReadChildOutput(), test_case.text);
    EXPECT_EQ(runner_.ReadChildOutput(), "");
  }
}

TEST_F(ChildRunnerOutputTest, ExactlyOneFullChunkIsReadWithoutReadingTheEmptyPipe) {
  // The child stays alive, so a further read of the empty pipe would block this test.
  ASSERT_TRUE(Start("flood 4096\nhang\n"));
  std::string text;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The flood may arrive in pieces, so the text is gathered over as many calls as it takes.
        text += runner_.ReadChildOutput();
        return text.size() >= 4096;
      },
      "a full chunk of output"));
  EXPECT_EQ(text, FloodText(4096));
  EXPECT_EQ(runner_.ReadChildOutput(), "");
  EXPECT_TRUE(runner_.ChildStillActive());
}

TEST_F(ChildRunnerOutputTest, MegabyteFloodIsDrainedOverSeveralCalls) {
  constexpr std::size_t kBytes = 1 << 20;
  ASSERT_TRUE(Start("flood " + std::to_string(kBytes) + "\n"));
  const std::string text = ReadUntilEnded(runner_);
  EXPECT_EQ(text.size(), kBytes);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of a megabyte each.
  EXPECT_TRUE(text == FloodText(kBytes)) << "the flood text differs";
}

}  // namespace
}  // namespace zandrel
