// Starting tools on Windows: the command-line text, programs that cannot start, the handles a
// tool inherits, and tools ending with the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_runner.h"
#include "runner_test_helpers.h"
#include "tool_sandbox.h"
#include "unique_handle.h"
#include "wait_until.h"
#include "wide_text.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using test::ChildProcesses;
using test::OpenDescriptorCount;
using test::ProcessAlive;
using test::TempFolder;
using test::ToolSandbox;
using test::WaitUntil;

// Going through char8_t makes the path read the bytes as UTF-8; a path built from a plain string
// on Windows would read them in the system's narrow encoding.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Binary mode keeps line ends as they are. A file that cannot be opened gives the same empty text
// as an empty file.
std::string FileContent(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Windows hands a program one command line, not an argument list, so two things are compared: the
// raw text the tool received, and the arguments it split from that text. The paths hold spaces,
// percent signs, carets and letters outside ASCII, which must all pass unexpanded.
TEST(ChildRunnerStartWin32Test, TheToolGetsTheCommandLineTextUnchanged) {
  ToolSandbox sandbox;
  sandbox.SetScript(kQuorvex, "commandline\n");
  const std::vector<std::string> paths = {
      R"(C:\with space\in put.rm)",
      "%PATH% $HOME ^& a;b && c | d > e.rm",
      "*.rm",
      "\xC3\x9Cn\xC3\xAF"
      "c\xC3\xB8"
      "d\xC3\xA9 \xD0\xB2\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBE "
      "\xE6\x98\xA0\xE7\x94\xBB.rm",
  };
  ToolCommand command = CommandFor(sandbox.ToolPath(kQuorvex));
  std::vector<std::string> argv = {sandbox.ToolPath(kQuorvex)};
  for (const std::string& path : paths) {
    command.AddOptions(" -i ");
    command.AddPath(path);
    argv.insert(argv.end(), {"-i", path});
  }
  command.AddOptions(" -ovc  lavc -o");
  argv.insert(argv.end(), {"-ovc", "lavc", "-o"});

  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(command));
  EXPECT_EQ(ReadUntilEnded(runner), "");
  EXPECT_EQ(sandbox.RecordedCommandLine(kQuorvex, 1), command.CommandLine());
  EXPECT_EQ(sandbox.RecordedArgv(kQuorvex, 1), argv);
}

TEST(ChildRunnerStartWin32Test, FailsAtOnceForProgramsThatCannotRun) {
  TempFolder folder;
  fs::create_directory(PathOf(folder.Path() + "folder.dll"));
  const std::string not_a_program =
      folder.Write("text.dll", "@echo off\r\necho ran > marker\r\n" + std::string(4096, ' '));

  // Besides files that are missing, are folders or hold no program, the list has a command with an
  // empty program name and one with nothing in it.
  const ToolCommand commands[] = {
      CommandFor(folder.Path() + "missing.dll"),
      CommandFor(folder.Path() + "folder.dll"),
      CommandFor(not_a_program),
      CommandFor(""),
      ToolCommand(),
  };
  const int handles_before = OpenDescriptorCount();
  for (const ToolCommand& command : commands) {
    SCOPED_TRACE(command.CommandLine());
    ChildRunner runner;
    EXPECT_FALSE(runner.StartChild(command));
    EXPECT_FALSE(runner.ChildHasEnded());
    EXPECT_FALSE(runner.ChildStillActive());
    EXPECT_EQ(runner.ReadChildOutput(), "");
    EXPECT_EQ(ChildProcesses(), std::vector<pid_t>());
    // Checked while the runner still exists, so a failed start must have closed its handles itself
    // and not left them to the destructor.
    EXPECT_EQ(OpenDescriptorCount(), handles_before);
  }
  EXPECT_FALSE(fs::exists(PathOf(folder.Path() + "marker")));
}

// A handle of this program that any child may inherit: a file the child could write through.
class InheritableFile {
 public:
  explicit InheritableFile(const std::string& path) {
    // The third member marks the handle as inheritable; the default would be a handle that no
    // child can receive.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    // Sharing for reading and writing lets FileContent open the file while this handle is still
    // held.
    const HANDLE handle =
        CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE and not as null, so that value is kept
    // out of the holder and IsOpen then gives false.
    if (handle != INVALID_HANDLE_VALUE) handle_.Reset(handle);
  }
  bool IsOpen() const { return static_cast<bool>(handle_); }
  // An inherited handle has the same value in the child as in the parent, so this number can be
  // written into a script for the tool to use.
  std::uintptr_t Number() const { return reinterpret_cast<std::uintptr_t>(handle_.Get()); }

 private:
  UniqueHandle handle_;
};

// Starts the program as a careless parent would: every inheritable handle goes to the child.
bool StartInheritingEverything(const std::string& program) {
  // CreateProcessW may write into the command line it is given, so the text has to be a modifiable
  // buffer and not a literal.
  std::wstring command_line = L"\"" + WideFromUtf8(program) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &info)) {
    return false;
  }
  const UniqueHandle process(info.hProcess);
  const UniqueHandle thread(info.hThread);
  // Returns only after the process has ended, so whatever it wrote is in the file when the caller
  // looks. The result does not depend on the exit code.
  return WaitForSingleObject(process.Get(), INFINITE) == WAIT_OBJECT_0;
}

TEST(ChildRunnerStartWin32Test, TheToolInheritsNoOtherHandleOfTheProgram) {
  ToolSandbox sandbox;
  TempFolder folder;
  const std::string marker = folder.Path() + "marker";
  const InheritableFile file(marker);
  ASSERT_TRUE(file.IsOpen());
  // The script names the handle by number and tries to write "leaked" through it; under the runner
  // that number must lead nowhere in the tool.
  sandbox.SetScript(kQuorvex, "write-handle " + std::to_string(file.Number()) + " leaked\n");

  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(CommandFor(sandbox.ToolPath(kQuorvex))));
  EXPECT_EQ(ReadUntilEnded(runner), "");
  EXPECT_EQ(FileContent(marker), "");

  // The same tool started by a careless parent does write through it.
  ASSERT_TRUE(StartInheritingEverything(sandbox.ToolPath(kQuorvex)));
  EXPECT_EQ(FileContent(marker), "leaked");
}

// The helper plays the program: it starts the tool with its own runner and is then killed.
TEST(ChildRunnerStartWin32Test, TheToolAndWhatItStartedDieWithTheProgram) {
  ToolSandbox sandbox;
  sandbox.SetScript(kQuorvex, "spawn\nhang\n");
  // The host is a separate program that is given the tool's path, so it can be killed without
  // ending the test.
  ToolCommand host_command = CommandFor(ZANDREL_RUNNER_HOST);
  host_command.AddOptions(" ");
  host_command.AddPath(sandbox.ToolPath(kQuorvex));
  ChildRunner runner;
  ASSERT_TRUE(runner.StartChild(host_command));
  std::string said;
  ASSERT_TRUE(WaitUntil(
      [&] {
        said += runner.ReadChildOutput();
        // Both conditions are needed: the host's message says the tool was started, and the
        // recorded pid says the tool has got as far as its own spawn.
        return said.starts_with("started") && sandbox.SpawnedChild(kQuorvex, 1).has_value();
      },
      "the host to start the tool and the tool a process of its own"))
      << said;
  const pid_t grandchild = *sandbox.SpawnedChild(kQuorvex, 1);
  EXPECT_TRUE(ProcessAlive(grandchild));

  const pid_t host = OnlyChildProcess();
  ASSERT_GT(host, 0);
  const UniqueHandle host_process(OpenProcess(PROCESS_TERMINATE, FALSE, host));
  // TerminateProcess runs no destructors in the host, so its runner gets no chance to end the tool
  // in an orderly way.
  ASSERT_TRUE(TerminateProcess(host_process.Get(), 1));
  EXPECT_TRUE(WaitUntil([&] { return runner.ChildHasEnded(); }, "the host to end"));
  // Awaited while the test's own runner is still alive and has not been told to terminate
  // anything, so its cleanup cannot be the cause.
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(grandchild); }, "the tool's child to end"));
}

}  // namespace
}  // namespace zandrel
