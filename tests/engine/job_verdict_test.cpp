/*
 * Jobs run to their end with tools that fail, stop early or report an unfit file, and the final
 * message box is compared with the expected verdict. The transcoder tool is also the probe: its
 * call 1 reads the source, and call 2 is the transcode in a two-step format or the check of the
 * output in a one-step one. That is why scripts for it carry a call number. A fresh job is built
 * for each case, so boxes, call counts and folders start empty. Besides the text, the tests look
 * at what is left in the output and temporary folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_system.h"
#include "job_fixture.h"

namespace zandrel::test {
namespace {

// A tool that fails after writing a file it was asked for.
struct FailingToolCase {
  const char* name;
  // Decides whether the job has one step or two, and so which tool writes the final file.
  int format;
  const char* encoderScript;
  const char* transcoderScript;  // nullptr: the well-behaved one
  // The line expected in the box below "Can't codec" and the source's name.
  const char* reason;
};

// Expected when a tool fails without printing anything that explains it, such as a bare exit with
// 1.
const char* const kNoKnownCause = "The details show the tools' last messages.";
// Expected when a signal ended the tool, so that there is no exit code of its own to report.
const char* const kStopped = "The conversion tool stopped unexpectedly.";

// In each case the encoder has written its file before anything fails, so the existence of a file
// can't pass for success.
TEST(JobVerdictTest, AFileFromAToolThatFailedIsNeverASuccessAndIsRemoved) {
  // In the scripts, "write after:-o" fills the file named behind the encoder's -o, and "write
  // last" the one named by the transcoder's last argument.
  const FailingToolCase cases[] = {
      {"one-step encoder exits with 1", 0, "write after:-o 1000\nexit 1\n", nullptr, kNoKnownCause},
      {"two-step encoder exits with 2", 9,
       "write after:-o 1000\neprint Error closing file: No space left on device\\n\nexit 2\n",
       nullptr, "The output folder's disk is full."},
      {"transcoder exits with 1", 1, "write after:-o 1000\n", "write last 2000\nexit 1\n",
       kNoKnownCause},
      // The line that names the cause, not ffmpeg's general words after it.
      {"transcoder cannot take the frame rate", 1, "write after:-o 1000\n",
       "eprint [mpeg1video @ 0x56] MPEG-1/2 does not support 15/1 fps\\nError initializing "
       "output stream 0:0 -- Error while opening encoder for output stream #0:0 - maybe "
       "incorrect parameters such as bit_rate, rate, width or height\\nConversion failed!\\n\n"
       "exit 1\n",
       "This format cannot take the source's frame rate."},
      {"encoder fails for a cause the program does not know", 7,
       "write after:-o 1000\neprint [flv @ 0x55ba] Audio codec mp3 not compatible with "
       "flv\\nError initializing output stream 0:0 -- \\nExiting... (cannot write)\\n\nexit 1\n",
       nullptr, "[flv] Audio codec mp3 not compatible with flv"},
#ifndef _WIN32
      {"one-step encoder killed", 0, "write after:-o 1000\nraise 9\n", nullptr, kStopped},
      {"transcoder killed", 10, "write after:-o 1000\n", "write last 2000\nraise 15\n", kStopped},
#endif
  };
  for (const auto& c : cases) {
    FreshJob t;
    // The good scripts come first, and the lines below replace those of the tool that is to fail.
    // In the other order the failure would be overwritten.
    t.ScriptSuccessfulTools(c.format);
    t.Script(kQuorvex, c.encoderScript);
    if (c.transcoderScript != nullptr) t.Script(kKestrune, c.transcoderScript, 2);
    t.Convert();
    ASSERT_EQ(t.host.boxes.size(), 1u) << c.name;
    EXPECT_EQ(t.host.boxes[0].text, "Can't codec \"" + t.source + "\".\n" + c.reason) << c.name;
    EXPECT_EQ(t.host.boxes[0].caption, "ERROR") << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(t.out.Path())) << c.name << ": a cut-off file was left";
    EXPECT_TRUE(t.TempFolderIsEmpty()) << c.name;
    // The table gives a transcoder script just where the transcoder is the one to fail, so nullptr
    // marks an encoder failure.
    const bool encoderFailed = c.transcoderScript == nullptr;
    if (encoderFailed) {
      // The one call is the probe. A second would mean that the job went on to transcode or check
      // after the encoder had failed.
      EXPECT_EQ(t.sandbox.CallCount(kKestrune), 1) << c.name << ": transcoded a failed encode";
    }
  }
}

TEST(JobVerdictTest, ASourceWithoutAStreamTheFormatNeedsIsRefusedRightAfterTheProbe) {
  const struct {
    int format;
    const char* probeScript;
    const char* reason;
  } cases[] = {
      {0,
       "print Input #0, rm, from 'song.rm':\\n  Duration: 00:00:10.00, start: 0.000000\\n"
       "  Stream #0:0: Audio: cook, 44100 Hz, stereo\\n\n",
       "The source has no video; only \"MP3 (Only Audio)\" can be made from it."},
      {11,
       "print Input #0, rm, from 'silent.rm':\\n  Duration: 00:00:10.00, start: 0.000000\\n"
       "  Stream #0:0: Video: rv40, yuv420p, 320x240, 25 fps\\n\n",
       "The source has no sound; \"MP3 (Only Audio)\" cannot be made from it."},
  };
  for (const auto& c : cases) {
    FreshJob t;
    t.ScriptSuccessfulTools(c.format);
    // Call 1 alone is replaced. The other scripts would let the job succeed, so the refusal can
    // come from nothing but the probe's report.
    t.Script(kKestrune, c.probeScript, 1);
    t.Convert();
    ASSERT_EQ(t.host.boxes.size(), 1u) << c.format;
    EXPECT_EQ(t.host.boxes[0].text, "Can't codec \"" + t.source + "\".\n" + c.reason);
    EXPECT_EQ(t.sandbox.CallCount(kQuorvex), 0) << c.format << ": the encoder ran";
    EXPECT_TRUE(std::filesystem::is_empty(t.out.Path())) << c.format;
    EXPECT_TRUE(t.TempFolderIsEmpty()) << c.format;
  }
}

TEST(JobVerdictTest, AnOutputWhoseSoundStopsEarlyIsNotConverted) {
  FreshJob t;
  t.ScriptSuccessfulTools();
  // Both tools end well here; the fault shows just in the length lines of the check: the video
  // reaches 10.000 s, the audio 0.154 s.
  t.Script(kKestrune,
           std::string(kProbeScript) +
               "print Length of stream #0:0 (video): 10.000 s, 250 packets\\n"
               "Length of stream #0:1 (audio): 0.154 s, 7 packets\\n\n",
           2);
  t.Convert();
  ASSERT_EQ(t.host.boxes.size(), 1u);
  EXPECT_EQ(t.host.boxes[0].text,
            "Can't codec \"" + t.source +
                "\".\nThe output file is incomplete: its sound ends before the source's does.");
  EXPECT_TRUE(std::filesystem::is_empty(t.out.Path()));
}

TEST(JobVerdictTest, AFailedProbeStillLetsTheEncoderDecide) {
  // Asked for no output file, the probe tool always ends with an error.
  FreshJob t;
  t.ScriptSuccessfulTools();
  // The full report is printed before the exit with 1, so the job can still use it and must not
  // take the exit code for a verdict.
  t.Script(kKestrune, std::string(kProbeScript) + "exit 1\n", 1);
  t.Convert();
  ASSERT_EQ(t.host.boxes.size(), 1u);
  EXPECT_EQ(t.host.boxes[0].caption, "INFORMATION");
}

TEST(JobVerdictTest, TheJobForgetsItsIntermediateFileOnceItHasEnded) {
  FreshJob t;
  t.ScriptSuccessfulTools(11);
  t.Convert();
  EXPECT_EQ(t.job.Fields().FTempFile, "");
  // Another job may now take the free name; this window's end must leave that file alone.
  const std::string othersIntermediate = t.temp.Write("clip.mp4", "another window's");
  // The other file is created after the job's end and before this call, so if it disappears, Close
  // has removed it.
  t.job.Close();
  EXPECT_TRUE(FileExists(othersIntermediate));
}

}  // namespace
}  // namespace zandrel::test
