// The fake tool is what the engine tests drive the tools through, so its file commands, argument
// names and script choice are checked here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "child_runner.h"
#include "runner_test_helpers.h"
#include "tool_sandbox.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::ToolSandbox;

// A file that cannot be opened gives an empty string, so an expectation of non-empty text also
// proves that the file exists. Binary mode keeps line ends as written.
std::string FileContent(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(FakeToolTest, FileCommandsFindTheirArgumentsByName) {
  ToolSandbox sandbox;
  TempFolder folder;
  const std::string input = folder.Write("input.rm", "old");
  // These 16 characters are longer than the 10 bytes written later, so leftovers would show if the
  // write did not truncate.
  const std::string output = folder.Write("output.avi", "previous content");
  const std::string log = folder.Path() + "log.txt";
  const std::string socket = folder.Path() + "socket";
  // Counting the tool as argument 0, the log path is argument 6 and the socket path is argument 7,
  // the last. The second remove meets a file that is already gone, and the script must still go on
  // to print "done".
  sandbox.SetScript(kKestrune,
                    "# comment\n"
                    "\n"
                    "write after:-o 10\n"
                    "write 6 3\n"
                    "remove after:-i\n"
                    "remove after:-i\n"
                    "socket last\n"
                    "print done\n");
  ToolCommand command = CommandFor(sandbox.ToolPath(kKestrune));
  command.AddOptions(" -i ");
  command.AddPath(input);
  command.AddOptions(" -o ");
  command.AddPath(output);
  command.AddOptions(" -log ");
  command.AddPath(log);
  command.AddOptions(" ");
  command.AddPath(socket);

  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(command));
  EXPECT_EQ(ReadUntilEnded(runner), "done");
  EXPECT_EQ(FileContent(output), std::string(10, 'z'));
  EXPECT_EQ(FileContent(log), "zzz");
  EXPECT_FALSE(fs::exists(input));
  EXPECT_TRUE(fs::is_socket(socket));
}

TEST(FakeToolTest, PrintDecodesEscapesAndComplainsAboutUnknownCommands) {
  ToolSandbox sandbox;
  // The doubled backslashes reach the tool as single ones, so it decodes \x41 to "A" and \x7a to
  // "z", while the two blanks inside the text must survive.
  sandbox.SetScript(kQuorvex,
                    "print a\\tb\\r\\n\\\\\\x41\\x7a  two spaces\n"
                    "frobnicate\n"
                    "print never\n");
  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
  const std::string text = ReadUntilEnded(runner);
  EXPECT_TRUE(text.starts_with("a\tb\r\n\\Az  two spaces")) << text;
  EXPECT_NE(text.find("unknown command: frobnicate"), std::string::npos) << text;
  // The unknown command must end the script, so the print after it does not run.
  EXPECT_EQ(text.find("never"), std::string::npos) << text;
}

TEST(FakeToolTest, CallScriptsTakePrecedenceOverTheCommonScript) {
  ToolSandbox sandbox;
  sandbox.SetScript(kQuorvex, "print common\n");
  sandbox.SetScript(kQuorvex, "print second\n", 2);
  ChildRunner runner;
  std::string texts;
  // Call 2 has a script of its own; calls 1 and 3 fall back to the common one. The same runner is
  // started again once each child has ended.
  for (int call = 1; call <= 3; ++call) {
    ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
    texts += ReadUntilEnded(runner) + ";";
  }
  EXPECT_EQ(texts, "common;second;common;");
  EXPECT_EQ(sandbox.CallCount(kQuorvex), 3);
  EXPECT_EQ(sandbox.CallCount(kKestrune), 0);
  EXPECT_EQ(sandbox.RecordedArgv(kQuorvex, 3),
            std::vector<std::string>{sandbox.ToolPath(kQuorvex)});
  // Only three calls were made, so the fourth has no record.
  EXPECT_EQ(sandbox.RecordedArgv(kQuorvex, 4), std::vector<std::string>());
}

}  // namespace
}  // namespace zandrel
