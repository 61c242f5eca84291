// Whole jobs on Windows: the fake tools get the exact command-line texts, a tool that cannot
// start is reported, and a closing window ends the running tool with what it started.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_system.h"
#include "job_fixture.h"

namespace zandrel::test {
namespace {

using JobWin32Test = JobTest;

// Adds the quotes without escaping anything, which is enough because a Windows file name can't
// contain a quote.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

TEST_F(JobWin32Test, TwoStepJobRunsTheToolsWithTheExactCommandLines) {
  const std::string folder = media.Path() +
                             "my v\xC3\xAD"
                             "deos\\";
  std::filesystem::create_directory(PathFromText(folder));
  source = media.Write(
      "my v\xC3\xAD"
      "deos\\clip \xC3\xA9t\xC3\xA9.rmvb",
      "x");
  edits.source = source;
  edits.output = folder.substr(0, folder.size() - 1);
  edits.format = 9;
  Script(kKestrune, kProbeScript);
  Script(kKestrune, "commandline\n" + std::string(kProbeScript), 1);
  Script(kQuorvex, "commandline\n" + std::string(kEncodeScript));
  Script(kKestrune, "commandline\n" + std::string(kTranscodeScript), 2);
  Convert();

  // In a folder of the job's own in the temporary folder.
  const std::string intermediate = sandbox.RecordedArgv(kQuorvex, 1).at(3);
  EXPECT_EQ(intermediate.rfind(temp.Path() + "zandrel-", 0), 0u) << intermediate;
  EXPECT_TRUE(intermediate.ends_with("\\clip \xC3\xA9t\xC3\xA9.mp4")) << intermediate;
  const std::string output = folder + "clip \xC3\xA9t\xC3\xA9.mov";
  // The transcoder writes a working file, which takes the output's name once it reads whole.
  const std::string working = sandbox.RecordedArgv(kKestrune, 2).back();
  EXPECT_TRUE(IsWorkingFile(working, folder, ".mov")) << working;
  EXPECT_EQ(sandbox.RecordedCommandLine(kKestrune, 1),
            Quoted(sandbox.ToolPath(kKestrune)) + " -i " + Quoted(source));
  EXPECT_EQ(sandbox.RecordedCommandLine(kQuorvex, 1),
            Quoted(sandbox.ToolPath(kQuorvex)) + " " + Quoted(source) + " -o " +
                Quoted(intermediate) +
                " -oac mp3lame -lameopts preset=128 -ovc lavc -lavcopts vcodec=mpeg4");
  EXPECT_EQ(sandbox.RecordedCommandLine(kKestrune, 2), Quoted(sandbox.ToolPath(kKestrune)) +
                                                           " -i " + Quoted(intermediate) +
                                                           " -y -vcodec copy " + Quoted(working));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Success saving as " + Quoted(output) + ".");
  EXPECT_EQ(FileSizeOf(output), 2000u);
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST_F(JobWin32Test, EncoderThatIsNoProgramIsReportedAndEndsTheJob) {
  ScriptSuccessfulTools(8);
  // The checked bytes stay the same, so the tool check passes; the start fails.
  std::string encoder;
  {
    // Binary mode keeps the program's bytes unchanged, and the block closes the file before it is
    // opened again for writing.
    std::ifstream file(PathFromText(sandbox.ToolPath(kQuorvex)), std::ios::binary);
    encoder.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // A Windows program begins with "MZ". Without that mark the system refuses to start it, though
  // the file keeps its length.
  encoder.replace(0, 2, "ZZ");
  {
    std::ofstream file(PathFromText(sandbox.ToolPath(kQuorvex)), std::ios::binary);
    file << encoder;
  }
  Convert();

  // The probe ran and nothing followed it: the transcoder is not called once the encoder could not
  // start.
  EXPECT_EQ(sandbox.CallCount(kKestrune), 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Can't start to codec video.");
  EXPECT_EQ(host.boxes[0].caption, "ERROR");
  EXPECT_TRUE(host.controlsEnabled);
  EXPECT_FALSE(host.timerEnabled);
  EXPECT_TRUE(TempFolderIsEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(PathFromText(out.Path())));
}

}  // namespace
}  // namespace zandrel::test
