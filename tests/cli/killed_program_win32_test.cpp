// zandrel-convert.exe ended by TerminateProcess in the middle of a batch, as a crash or the task
// manager ends it, and run again: nothing under an output's name that is not whole, and the rerun
// clears what the dead run left.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_system.h"
#include "folder_listing.h"
#include "media_files.h"
#include "tool_sandbox.h"
#include "wait_until.h"
#include "wide_text.h"
#include "win32_child_start.h"
#include "windows_command_line.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = ZANDREL_PROGRAM_FOLDER "zandrel-convert.exe";

// The program with the arguments, its temporary folder `temp`, its output into a file there.
class ConsoleProgram {
 public:
  ConsoleProgram(const std::vector<std::string>& arguments, const std::string& temp,
                 const std::string& log) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    output_.Reset(CreateFileW(WideFromUtf8(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::vector<std::wstring> wide;
    for (const std::string& argument : arguments) wide.push_back(WideFromUtf8(argument));
    const std::wstring folder = WideFromUtf8(temp);
    child_ = win32::StartChildProcess(tools::WindowsCommandLine(WideFromUtf8(kProgram), wide),
                                      {nullptr, output_.Get(), output_.Get()},
                                      win32::ChildWindow::kHidden,
                                      {L"TMP=" + folder, L"TEMP=" + folder});
  }

  bool Started() const { return child_.has_value(); }
  void Terminate() const { TerminateProcess(child_->process.Get(), 1); }
  // Its exit code once it has ended; nothing when it did not end in time.
  std::optional<DWORD> Wait() const {
    DWORD code = STILL_ACTIVE;
    if (!WaitUntil([&] { return WaitForSingleObject(child_->process.Get(), 0) == WAIT_OBJECT_0; },
                   "the program to end") ||
        !GetExitCodeProcess(child_->process.Get(), &code)) {
      return std::nullopt;
    }
    return code;
  }

 private:
  UniqueHandle output_;
  std::optional<win32::StartedChild> child_;
};

TEST(KilledProgramTest, ATerminatedBatchLeavesNoCutFileUnderARealNameAndARerunClearsWhatItLeft) {
  const TempFolder media;
  const TempFolder temp;
  WriteRealMediaClip(media.Path() + "h1.rmvb", 20);
  fs::copy_file(PathFromText(media.Path() + "h1.rmvb"), PathFromText(media.Path() + "h2.rmvb"));
  const std::string out = media.Path() + "out\\";
  fs::create_directory(PathFromText(out));
  const std::vector<std::string> sources = {media.Path() + "h1.rmvb", media.Path() + "h2.rmvb"};
  std::vector<std::string> command = {"-f", "mov", "-j", "2", "-o", out};
  command.insert(command.end(), sources.begin(), sources.end());

  const ConsoleProgram killed(command, temp.Path(), media.Path() + "killed.log");
  ASSERT_TRUE(killed.Started());
  ASSERT_TRUE(WaitUntil([&] { return FilesBegunIn(temp.Path()) == 2; },
                        "both encoders to begin their intermediate files"));
  killed.Terminate();
  ASSERT_EQ(killed.Wait(), 1u);
  for (const std::string& name : NamesIn(out)) {
    EXPECT_TRUE(name.starts_with(".zandrel-")) << name;
  }
  EXPECT_FALSE(NamesIn(temp.Path()).empty()) << "the dead jobs' folders";

  command.insert(command.begin(), "--skip-converted");
  const ConsoleProgram rerun(command, temp.Path(), media.Path() + "rerun.log");
  ASSERT_TRUE(rerun.Started());
  EXPECT_EQ(rerun.Wait(), 0u);
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"h1.mov", "h2.mov"}));
  EXPECT_TRUE(NamesIn(temp.Path()).empty()) << NamesIn(temp.Path()).front();
  for (const char* name : {"h1.mov", "h2.mov"}) {
    EXPECT_NEAR(ProbeMedia(out + name).seconds, 20, 0.5) << name;
  }
}

}  // namespace
}  // namespace zandrel::test
