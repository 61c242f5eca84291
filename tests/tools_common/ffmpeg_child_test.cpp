// Running ffmpeg as the tool's child, with the fake tool playing ffmpeg: the arguments it gets,
// the status it ends with, its two streams read at once, and stopping it.
#include "ffmpeg_child.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "flood_text.h"
#include "tool_sandbox.h"

namespace zandrel::tools {
namespace {

using test::ToolSandbox;

// The fake tool's name in the sandbox; here it plays ffmpeg.
constexpr char kFfmpeg[] = "kestrune.dll";

// What a listener was handed.
struct Heard {
  std::vector<std::string> log;
  std::vector<std::string> progress;
};

class FfmpegChildTest : public ::testing::Test {
 protected:
  std::string Ffmpeg() const { return sandbox_.ToolPath(kFfmpeg); }
  void Script(const std::string& script) { sandbox_.SetScript(kFfmpeg, script); }

  int RunListened(
      Heard& heard, const std::function<bool()>& stopWanted = [] { return false; }) {
    return RunFfmpeg(
        Ffmpeg(), {},
        {.onLogLine = [&](std::string_view line) { heard.log.emplace_back(line); },
         .onProgressLine = [&](std::string_view line) { heard.progress.emplace_back(line); },
         .stopWanted = stopWanted});
  }

  ToolSandbox sandbox_;
};

TEST_F(FfmpegChildTest, HandsTheArgumentsOverUnchanged) {
  const std::vector<std::string> arguments{"-i",        "file:C:\\Vidéos d'été\\clip (1).rm",
                                           "",          "say \"hi\"",
                                           "tail\\",    "a\\\\\"b",
                                           "tab\there", "日本語.mp4"};
  EXPECT_EQ(RelayFfmpeg(Ffmpeg(), arguments), 0);
  std::vector<std::string> expected{Ffmpeg()};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(sandbox_.RecordedArgv(kFfmpeg, 1), expected);
}

TEST_F(FfmpegChildTest, EndsWithFfmpegsExitCodeOrTellsItCouldNotStart) {
  Heard heard;
  Script("exit 3\n");
  EXPECT_EQ(RelayFfmpeg(Ffmpeg(), {}), 3);
  EXPECT_EQ(RunListened(heard), 3);
  Script("exit 0\n");
  EXPECT_EQ(RelayFfmpeg(Ffmpeg(), {}), 0);
  EXPECT_EQ(RunListened(heard), 0);

  const std::string missing = sandbox_.AppDir() + "no-ffmpeg-here";
  EXPECT_EQ(RelayFfmpeg(missing, {}), kCannotStartFfmpeg);
  heard = {};
  EXPECT_EQ(RunFfmpeg(missing, {},
                      {.onLogLine = [&](std::string_view line) { heard.log.emplace_back(line); },
                       .onProgressLine = [](std::string_view) {}}),
            kCannotStartFfmpeg);
  EXPECT_EQ(heard.log, std::vector<std::string>{"Cannot run " + missing});
}

TEST_F(FfmpegChildTest, ReadsBothStreamsAtOnceLineByLine) {
  // Far more than a pipe holds goes to the standard output between two lines of the log.
  constexpr std::size_t kFloodBytes = 1 << 20;
  Script("eprint first\\r\\n\nflood " + std::to_string(kFloodBytes) +
         "\neprint second\\rthird\nprint \\rlast\n");
  Heard heard;
  EXPECT_EQ(RunListened(heard), 0);
  EXPECT_EQ(heard.log, (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_FALSE(heard.progress.empty());
  EXPECT_EQ(heard.progress.back(), "last");
  std::string flood;
  for (std::size_t i = 0; i + 1 < heard.progress.size(); ++i) flood += heard.progress[i] + "\n";
  EXPECT_EQ(flood, fake_tool::FloodText(kFloodBytes));
}

TEST_F(FfmpegChildTest, EndsFfmpegOnceTheListenerWantsItStopped) {
  Script("print started\\n\nhang\n");
  Heard heard;
  EXPECT_NE(RunListened(heard, [&] { return !heard.progress.empty(); }), 0);
  EXPECT_EQ(heard.progress, std::vector<std::string>{"started"});
}

}  // namespace
}  // namespace zandrel::tools
