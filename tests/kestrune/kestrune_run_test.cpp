// The built kestrune over the real ffmpeg, on a clip made for the test: what it prints, the
// status it ends with and the files it leaves.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "legacy_options.h"
#include "media_files.h"
#include "program_run.h"
#include "stream_lengths.h"
#include "tool_sandbox.h"
#include "wait_until.h"

extern char** environ;

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKilledStatus = 128 + SIGKILL;

std::string Content(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Starts the program with no input and its output thrown away; the pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status as RunProgram gives it.
int WaitForStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

class KestruneRunTest : public ::testing::Test {
 protected:
  KestruneRunTest() : clip_(folder_.Path() + "clip.rm"), output_(folder_.Path() + "out.mp3") {
    WriteRealMediaClip(clip_);
  }

  TempFolder folder_;
  std::string clip_;
  std::string output_;
};

TEST_F(KestruneRunTest, AProbeReadsTheInputAsFfmpegDoesAndPrintsItsTextAndStatus) {
  // kestrune reads these itself; ffmpeg, under the rules of every other input, must print the
  // same after its banner (which kestrune leaves out) and end with the same status.
  const std::string wmv = folder_.Path() + "tone.wmv";
  const std::string mkv = folder_.Path() + "pattern.mkv";
  ASSERT_EQ(RunProgram({ZANDREL_FFMPEG, "-nostdin", "-v", "error", "-i", clip_, "-c:v", "wmv2",
                        "-c:a", "wmav2", wmv})
                .exitCode,
            0);
  ASSERT_EQ(RunProgram({ZANDREL_FFMPEG, "-nostdin", "-v", "error", "-i", clip_, mkv}).exitCode, 0);
  const std::string audioOnly = folder_.Path() + "tone.rm";
  WriteRealMediaAudioOnly(audioOnly);
  struct Case {
    std::string name;
    std::string path;
    std::string shows;  // what ffmpeg's text must hold for the case to be what it says
  };
  const Case cases[] = {
      {"RealMedia", clip_, "Duration: 00:00:03"},
      {"RealMedia without video", audioOnly, "Audio: ac3"},
      {"audio whose channels have no layout", wmv, "Guessed Channel Layout for Input Stream #0.1"},
      {"damaged", folder_.Write("damaged.rm", "not a video"), "Invalid data found"},
      {"missing", folder_.Path() + "missing.rm", "No such file or directory"},
      {"a format the program never reads", mkv, "Format not on whitelist"},
  };
  // Where libav's objects lay in memory differs from run to run. kestrune's own lines of its
  // streams' lengths (see AProbeTellsHowFarEachStreamReaches) are no part of ffmpeg's text.
  const auto withoutAddresses = [](const std::string& text) {
    const std::string ffmpegs = std::regex_replace(text, std::regex("Length of stream .*\n"), "");
    return std::regex_replace(ffmpegs, std::regex("@ 0x[0-9a-f]+"), "@ ADDRESS");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun kestrune = RunProgram({ZANDREL_KESTRUNE, "-i", c.path});
    const ProgramRun ffmpeg = RunProgram({ZANDREL_FFMPEG, "-nostdin", "-hide_banner",
                                          "-protocol_whitelist", kestrune::kInputProtocols,
                                          "-format_whitelist", kestrune::kInputFormats, "-i",
                                          "file:" + c.path});
    EXPECT_NE(ffmpeg.output.find(c.shows), std::string::npos) << ffmpeg.output;
    EXPECT_EQ(withoutAddresses(kestrune.output), withoutAddresses(ffmpeg.output));
    EXPECT_EQ(kestrune.exitCode, ffmpeg.exitCode);
  }
}

TEST_F(KestruneRunTest, AFailedTranscodeLeavesNoOutputAndEndsWithFfmpegsFailure) {
  // The MP3 muxer takes no video: ffmpeg fails after it has begun the file, and leaves it.
  const ProgramRun ffmpeg = RunProgram({ZANDREL_FFMPEG, "-nostdin", "-i", "file:" + clip_, "-y",
                                        "-c:v", "copy", "-map", "0", "file:" + output_});
  ASSERT_NE(ffmpeg.exitCode, 0);
  ASSERT_TRUE(fs::exists(output_)) << "ffmpeg no longer leaves the file: choose another failure";
  fs::remove(output_);

  const ProgramRun kestrune =
      RunProgram({ZANDREL_KESTRUNE, "-i", clip_, "-y", "-vcodec", "copy", output_});
  EXPECT_EQ(kestrune.exitCode, ffmpeg.exitCode) << kestrune.output;
  EXPECT_FALSE(fs::exists(output_));
}

TEST_F(KestruneRunTest, AnFfmpegKilledMidTranscodeIsAFailureAndLeavesNoOutput) {
  // Read at the clip's own pace, so that the transcode lasts its three seconds.
  const pid_t kestrune =
      Spawn({ZANDREL_KESTRUNE, "-re", "-i", clip_, "-y", "-acodec", "libmp3lame", output_});
  ASSERT_GT(kestrune, 0);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(output_); }, "kestrune to begin the output"));
  const std::vector<pid_t> ffmpeg = ChildrenOf(kestrune);
  ASSERT_EQ(ffmpeg.size(), 1u);
  EXPECT_EQ(getpgid(ffmpeg.front()), getpgid(kestrune)) << "ffmpeg left kestrune's group";
  ASSERT_EQ(kill(ffmpeg.front(), SIGKILL), 0);

  EXPECT_EQ(WaitForStatus(kestrune), kKilledStatus);
  EXPECT_FALSE(fs::exists(output_));
}

// The program's MPEG-1 and PSP transcodes, of intermediates that ffmpeg alone could not make
// them of: video at a rate MPEG-1 does not allow, and video without sound.
TEST_F(KestruneRunTest, TheProgramsTranscodesMakeWhatTheirIntermediatesLack) {
  const std::vector<std::string> mpeg1{"-y", "-vcodec", "mpeg1video", "-ar", "48000",
                                       "-b", "1150k",   "-acodec",    "mp2"};
  const std::vector<std::string> psp{"-y",      "-vcodec", "mpeg4", "-s", "480x272",
                                     "-acodec", "libfaac", "-ac",   "2",  "-ar",
                                     "48000",   "-ab",     "64",    "-f", "psp"};
  const struct {
    const char* name;
    const char* sourceRate;
    bool sound;
    const std::vector<std::string>& line;
    const char* output;
    const char* frameRate;  // the output's
    double framesPerSecond;
  } cases[] = {
      {"MPEG-1 from 15 fps", "15", true, mpeg1, "o15.mpg", "30/1", 30},
      {"MPEG-1 from 12 fps", "12", true, mpeg1, "o12.mpg", "24/1", 24},
      {"MPEG-1 from 10 fps", "10", true, mpeg1, "o10.mpg", "30/1", 30},
      {"MPEG-1 from 7.5 fps", "15/2", true, mpeg1, "o7.mpg", "30/1", 30},
      {"MPEG-1 from 25 fps, as it was", "25", true, mpeg1, "o25.mpg", "25/1", 25},
      {"PSP from video without sound", "25", false, psp, "o-psp.mp4", "25/1", 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The encoder's intermediate: MPEG-4 video, MP3 sound.
    const std::string intermediate = folder_.Path() + c.output + ".mp4";
    std::vector<std::string> make{
        ZANDREL_FFMPEG, "-nostdin",
        "-v",           "error",
        "-f",           "lavfi",
        "-i",           "testsrc=size=176x144:duration=3:rate=" + std::string(c.sourceRate)};
    if (c.sound) make.insert(make.end(), {"-f", "lavfi", "-i", "sine=duration=3"});
    make.insert(make.end(), {"-c:v", "mpeg4", "-c:a", "libmp3lame", intermediate});
    ASSERT_EQ(RunProgram(make).exitCode, 0);
    const std::map<int, StreamLength> source = StreamLengths(intermediate);
    ASSERT_FALSE(source.empty());
    const double seconds = source.begin()->second.seconds;  // its video's

    std::vector<std::string> argv{ZANDREL_KESTRUNE, "-i", intermediate};
    argv.insert(argv.end(), c.line.begin(), c.line.end());
    argv.push_back(folder_.Path() + c.output);
    const ProgramRun kestrune = RunProgram(argv);
    ASSERT_EQ(kestrune.exitCode, 0) << kestrune.output;

    const std::map<int, StreamLength> streams = StreamLengths(folder_.Path() + c.output);
    ASSERT_EQ(streams.size(), 2u);
    for (const auto& [index, stream] : streams) {
      SCOPED_TRACE(stream.type);
      EXPECT_NEAR(stream.seconds, seconds, 0.1);
      if (stream.type == "video") {
        EXPECT_EQ(stream.frameRate, c.frameRate);
        EXPECT_NEAR(stream.packets, seconds * c.framesPerSecond, 1);
      } else {
        EXPECT_EQ(stream.sampleRate, 48000);
      }
    }
  }
}

// After ffmpeg's report, a line for each stream tells how far its packets reach, which the report
// does not: a file whose sound stops early shows it only there.
TEST_F(KestruneRunTest, AProbeTellsHowFarEachStreamReaches) {
  const std::string shortSound = folder_.Path() + "short sound.mp4";
  ASSERT_EQ(RunProgram({ZANDREL_FFMPEG, "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                        "testsrc=size=176x144:rate=25:duration=3", "-f", "lavfi", "-i",
                        "sine=duration=0.5", "-c:v", "mpeg4", "-c:a", "aac", shortSound})
                .exitCode,
            0);
  const struct {
    std::string path;
    double video;  // seconds
    double audio;
  } cases[] = {{clip_, 3.0, 3.03}, {shortSound, 3.0, 0.5}};
  const std::regex length(
      R"(Length of stream #0:\d+ \((video|audio)\): ([0-9.]+) s, (\d+) packets)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string output = RunProgram({ZANDREL_KESTRUNE, "-i", c.path}).output;
    std::map<std::string, double> seconds;
    for (auto match = std::sregex_iterator(output.begin(), output.end(), length);
         match != std::sregex_iterator(); ++match) {
      seconds[(*match)[1]] = std::stod((*match)[2]);
      EXPECT_GT(std::stoi((*match)[3]), 0);
    }
    ASSERT_EQ(seconds.size(), 2u) << output;
    EXPECT_NEAR(seconds["video"], c.video, 0.05) << output;
    EXPECT_NEAR(seconds["audio"], c.audio, 0.05) << output;
    EXPECT_LT(output.find("Length of stream"), output.find("At least one output file")) << output;
  }
}

TEST_F(KestruneRunTest, AFileItMayNotOverwriteIsKept) {
  const std::string mine = folder_.Write("out.mp3", "the user's own");
  const ProgramRun kestrune = RunProgram({ZANDREL_KESTRUNE, "-i", clip_, "-acodec", "copy", mine});
  EXPECT_NE(kestrune.exitCode, 0);
  EXPECT_EQ(Content(mine), "the user's own");
}

}  // namespace
}  // namespace zandrel::test
