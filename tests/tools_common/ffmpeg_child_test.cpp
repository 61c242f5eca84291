// Running ffmpeg as the tool's child, with the fake tool playing ffmpeg: the arguments it gets,
// the status it ends with, both of its streams read at once, and its text passed on in whole
// lines.
#include "ffmpeg_child.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_streams.h"
#include "flood_text.h"
#include "tool_sandbox.h"
#include "whole_line_relay.h"

namespace zandrel::tools {
namespace {

using test::ToolSandbox;

// The fake tool's name in the sandbox; here it plays ffmpeg.
constexpr char kFfmpeg[] = "kestrune.dll";

// Everything each stream carried, and whether it ended.
struct RecordedStreams : ChildStreamSink {
  void Add(ChildStream stream, std::string_view bytes) override { text[stream] += bytes; }
  void End(ChildStream stream) override { ended[stream] = true; }

  std::array<std::string, 2> text;
  std::array<bool, 2> ended{};
};

class FfmpegChildTest : public ::testing::Test {
 protected:
  std::string Ffmpeg() const { return sandbox_.ToolPath(kFfmpeg); }
  void Script(const std::string& script) { sandbox_.SetScript(kFfmpeg, script); }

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

TEST_F(FfmpegChildTest, EndsWithFfmpegsExitCodeOrSaysItCouldNotStart) {
  Script("exit 3\n");
  EXPECT_EQ(RelayFfmpeg(Ffmpeg(), {}), 3);
  Script("exit 0\n");
  EXPECT_EQ(RelayFfmpeg(Ffmpeg(), {}), 0);

  const std::string missing = sandbox_.AppDir() + "no-ffmpeg-here";
  RecordedStreams streams;
  EXPECT_EQ(RunChild(missing, {}, streams), kCannotStartFfmpeg);
  EXPECT_EQ(streams.text[kChildError], "Cannot run " + missing + "\n");
  EXPECT_TRUE(streams.ended[kChildOutput] && streams.ended[kChildError]);
}

TEST_F(FfmpegChildTest, ReadsBothStreamsAtOnceToTheirEnds) {
  // Far more than a pipe holds goes to the standard output between two pieces of the log.
  constexpr std::size_t kFloodBytes = 1 << 20;
  Script("eprint first\\r\\n\nflood " + std::to_string(kFloodBytes) +
         "\neprint second\\rthird\nprint last\n");
  RecordedStreams streams;
  EXPECT_EQ(RunChild(Ffmpeg(), {}, streams), 0);
  EXPECT_EQ(streams.text[kChildOutput], fake_tool::FloodText(kFloodBytes) + "last");
  EXPECT_EQ(streams.text[kChildError], "first\r\nsecond\rthird");
  EXPECT_TRUE(streams.ended[kChildOutput] && streams.ended[kChildError]);
}

TEST(WholeLineRelayTest, PassesEachStreamOnUpToItsLastLineEnd) {
  std::vector<std::pair<ChildStream, std::string>> writes;
  WholeLineRelay relay(
      [&](ChildStream stream, std::string_view bytes) { writes.emplace_back(stream, bytes); });
  relay.Add(kChildError, "  Duration: 00:00:03.03, bitrate: ");
  relay.Add(kChildOutput, "progress=continue\nfra");
  relay.Add(kChildError, "552 kb/s\nframe=  50 time=00:00:02.00");
  relay.Add(kChildError, " bitrate= 280.0kbits/s\r");
  relay.Add(kChildOutput, "me=1");
  relay.End(kChildOutput);
  relay.End(kChildError);

  const std::vector<std::pair<ChildStream, std::string>> expected{
      {kChildOutput, "progress=continue\n"},
      {kChildError, "  Duration: 00:00:03.03, bitrate: 552 kb/s\n"},
      {kChildError, "frame=  50 time=00:00:02.00 bitrate= 280.0kbits/s\r"},
      {kChildOutput, "frame=1"},
  };
  EXPECT_EQ(writes, expected);
}

}  // namespace
}  // namespace zandrel::tools
