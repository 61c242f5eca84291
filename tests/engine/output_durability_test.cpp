// The path from a working file to an output under its real name, with the system's file calls
// recorded: this executable's fsync and renameat2 stand in front of the C library's.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_system.h"
#include "job_fixture.h"
#include "wait_until.h"

namespace {

// What the job asked of the disk, in order: "fsync <path>" and "rename <from> <to>".
std::vector<std::string> fileCalls;

std::string PathOfDescriptor(int fd) {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  return error ? std::string() : path.string();
}

}  // namespace

extern "C" int fsync(int fd) {
  fileCalls.push_back("fsync " + PathOfDescriptor(fd));
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) {
  fileCalls.push_back(std::string("rename ") + oldpath + " " + newpath);
  return static_cast<int>(syscall(SYS_renameat2, olddirfd, oldpath, newdirfd, newpath, flags));
}

namespace zandrel::test {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream file(PathFromText(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string WithoutDelimiter(std::string folder) {
  folder.pop_back();
  return folder;
}

using OutputDurabilityTest = JobTest;

TEST_F(OutputDurabilityTest,
       TheOutputIsOnTheDiskBeforeItTakesItsNameAndTheNewNameIsWrittenThrough) {
  ScriptSuccessfulTools();
  fileCalls.clear();
  Convert();

  const std::string output = OutputPath("clip.mp4");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Success saving as \"" + output + "\".");
  const std::string working = sandbox.RecordedArgv(kQuorvex, 1).at(3);
  ASSERT_TRUE(IsWorkingFile(working, out.Path(), ".mp4")) << working;
  EXPECT_EQ(fileCalls,
            (std::vector<std::string>{"fsync " + working, "rename " + working + " " + output,
                                      "fsync " + WithoutDelimiter(out.Path())}));
}

TEST_F(OutputDurabilityTest, ANameTakenByAnotherProcessAtTheVeryEndIsLeftAloneForTheNextFreeOne) {
  ScriptSuccessfulTools();
  Script(kQuorvex, "await taken\n" + std::string(kEncodeScript));
  driver.Click();
  ASSERT_TRUE(WaitUntil(
      [&] {
        driver.Tick();
        return job.State() == JobState::kEncoding;
      },
      "the encode step"));
  // The caption names the output's plan; the name is not taken yet.
  EXPECT_EQ(host.progressCaption, "Progress: output \"" + OutputPath("clip.mp4") + "\" ...");
  EXPECT_FALSE(FileExists(OutputPath("clip.mp4")));
  out.Write("clip.mp4", "another program's");
  sandbox.Open("taken");
  ASSERT_TRUE(driver.RunUntilIdle());

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Success saving as \"" + OutputPath("clip(1).mp4") + "\".");
  EXPECT_EQ(Contents(OutputPath("clip.mp4")), "another program's");
  EXPECT_EQ(FileSizeOf(OutputPath("clip(1).mp4")), 1000u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathFromText(out.Path())), {}), 2);
}

}  // namespace
}  // namespace zandrel::test
