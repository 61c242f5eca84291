#include "tool_output_record.h"

#include "file_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zandrel {
namespace {

using Lines = std::vector<std::string>;

TEST(ToolOutputRecordTest, KeepsLinesAsAConsoleShowsThem) {
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
  } cases[] = {
      {"lines cut across chunks",
       {"Input #0, r", "m\r\nDuration: 1\n", "Exiting"},
       {"Input #0, rm", "Duration: 1", "Exiting"}},
      {"status lines overwrite each other",
       {"Pos: 1s ( 1%)\rPos: 2s ( 2%)\r", "Pos: 3s ( 3%)\r\nerror\n"},
       {"Pos: 3s ( 3%)", "error"}},
      {"the status line being written counts",
       {"start\nPos: 9s ( 9%)\r"},
       {"start", "Pos: 9s ( 9%)"}},
      {"blank lines dropped", {"\n\n\r\na\n\n"}, {"a"}},
  };
  for (const auto& c : cases) {
    ToolOutputRecord record;
    for (const std::string& chunk : c.chunks) record.Add(chunk);
    EXPECT_EQ(record.Lines(), c.expected) << c.name;
  }
}

TEST(ToolOutputRecordTest, KeepsOnlyTheLastLinesUntilReset) {
  ToolOutputRecord record;
  for (int i = 1; i <= 40; ++i) record.Add("line " + std::to_string(i) + "\n");
  record.Add("partial");
  const Lines lines = record.Lines();
  ASSERT_EQ(lines.size(), ToolOutputRecord::kLineCount);
  EXPECT_EQ(lines.front(), "line 12");
  EXPECT_EQ(lines.back(), "partial");
  record.Reset("clip.rm");
  EXPECT_TRUE(record.Lines().empty());
}

std::string CapturedOutput(const std::string& name) {
  std::ifstream file(std::string(ZANDREL_TOOL_FAILURES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// The tools' output as captured from real failures: the whole of it passed in small chunks, as
// a job reads it.
TEST(ToolOutputRecordTest, TellsTheCauseOfRealFailures) {
  const struct {
    const char* capture;
    const char* source;
    std::optional<FailureCause> cause;
  } cases[] = {
      {"disk_full_encode.txt", "clip.rm", FailureCause::kDiskFull},
      {"disk_full_transcode.txt", "clip.rm", FailureCause::kDiskFull},
      {"read_only_folder.txt", "clip.rm", FailureCause::kFolderNotWritable},
      {"name_too_long.txt", "clip.rm", FailureCause::kNameTooLong},
      {"text_file_source.txt", "text.rm", FailureCause::kDamagedSource},
      {"truncated_source.txt", "trunc2.rm", FailureCause::kDamagedSource},
      {"truncated_to_headers.txt", "t1k.rm", FailureCause::kDamagedSource},
  };
  for (const auto& c : cases) {
    const std::string output = CapturedOutput(c.capture);
    ToolOutputRecord record;
    record.Reset(c.source);
    for (std::size_t at = 0; at < output.size(); at += 700) record.Add(output.substr(at, 700));
    EXPECT_EQ(record.Cause(), c.cause) << c.capture;
  }
}

TEST(ToolOutputRecordTest, ASourceThatCannotBeReadIsNotTheFoldersFault) {
  ToolOutputRecord record;
  record.Reset("/videos/locked.rm");
  record.Add("file:/videos/locked.rm: Permission denied\n");
  EXPECT_EQ(record.Cause(), std::nullopt);
  record.Add("file:/out/locked.mp4: Permission denied\nExiting...");
  EXPECT_EQ(record.Cause(), FailureCause::kFolderNotWritable);
}

TEST(ToolOutputRecordTest, TroubleWritingTheIntermediateFileIsTheTemporaryFoldersFault) {
  for (const char* error :
       {"Permission denied", "Read-only file system", "No such file or directory"}) {
    ToolOutputRecord record;
    record.Reset("/videos/clip.rm", "/locked/tmp/clip.mp4");
    record.Add("/locked/tmp/clip.mp4: " + std::string(error) + "\nExiting... (cannot write)\n");
    EXPECT_EQ(record.Cause(), FailureCause::kTempFolderNotWritable) << error;
  }
  EXPECT_EQ(CauseText(FailureCause::kTempFolderNotWritable),
            "The temporary folder \"" + GetTempDir() + "\" cannot be written to.");
}

TEST(ToolOutputRecordTest, LeavesOutNoiseAndTellsTheCurrentStepsLastMessage) {
  ToolOutputRecord record;
  record.Reset("clip.rm");
  record.Add("  Duration: 00:00:10.00\nAt least one output file must be specified\n");
  EXPECT_EQ(record.Lines(), (Lines{"  Duration: 00:00:10.00"}));
  record.StepStarted();
  EXPECT_EQ(record.LastMessage(), "");
  record.Add("[mpeg4 @ 0x5] bad option\nPos: 1.0s 24f ( 4%)\r\nframe=  9 fps=1\n");
  record.Add("Conversion failed!\nExiting... (ffmpeg ended with 1)\n");
  EXPECT_EQ(record.LastMessage(), "[mpeg4 @ 0x5] bad option");
  record.Add("Exiting... (cannot write the output)");
  EXPECT_EQ(record.LastMessage(), "[mpeg4 @ 0x5] bad option");
  record.StepStarted();
  record.Add("Pos: 0.0s 0f ( 0%)\r\nExiting... (no video frame was encoded)\n");
  EXPECT_EQ(record.LastMessage(), "Exiting... (no video frame was encoded)");
}

}  // namespace
}  // namespace zandrel
