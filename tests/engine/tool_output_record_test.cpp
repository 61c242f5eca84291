/*
 * Feeds text to a ToolOutputRecord in pieces and checks what it then reports: the kept lines, the
 * cause of a failure and the last telling message. Reset names the source, and optionally an
 * intermediate file, before the output arrives, because the cause of an error depends on which
 * path the error line names. StepStarted marks where the search for the last message begins. The
 * last test covers FailureReason, which turns a cause and such a message into the sentence to
 * show.
 */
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

// A '\r' returns to the start of the line, so text after it replaces what stood there, while
// "\r\n" simply ends the line. "Pos: 1s", "Pos: 2s" and "Pos: 3s" therefore leave one line, even
// though the last arrives in another chunk.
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
    // Each chunk is its own Add call, so an unfinished line or a pending '\r' has to survive from
    // one call to the next.
    for (const std::string& chunk : c.chunks) record.Add(chunk);
    EXPECT_EQ(record.Lines(), c.expected) << c.name;
  }
}

TEST(ToolOutputRecordTest, KeepsOnlyTheLastLinesUntilReset) {
  ToolOutputRecord record;
  for (int i = 1; i <= 40; ++i) record.Add("line " + std::to_string(i) + "\n");
  record.Add("partial");
  const Lines lines = record.Lines();
  // An assertion rather than an expectation, because front() and back() below are undefined on an
  // empty vector.
  ASSERT_EQ(lines.size(), ToolOutputRecord::kLineCount);
  EXPECT_EQ(lines.front(), "line 12");
  EXPECT_EQ(lines.back(), "partial");
  // Reset has to drop the unfinished "partial" as well as the finished lines.
  record.Reset("clip.rm");
  EXPECT_TRUE(record.Lines().empty());
}

std::string CapturedOutput(const std::string& name) {
  // Binary mode keeps each '\r' of the capture, which a text-mode read on Windows would lose from
  // "\r\n".
  std::ifstream file(std::string(ZANDREL_TOOL_FAILURES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // A file that cannot be opened also yields empty text, so a missing capture is reported here by
  // name; the test still goes on.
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
    // Cuts fall anywhere, even inside the words that tell the cause. substr shortens the last
    // piece: 1500 bytes go in as 700, 700 and 100.
    for (std::size_t at = 0; at < output.size(); at += 700) record.Add(output.substr(at, 700));
    EXPECT_EQ(record.Cause(), c.cause) << c.capture;
  }
}

// The same "Permission denied" means different things by path: on the source given to Reset it
// yields no cause, on another file it blames the output folder. The first line must not settle the
// matter, since the cause is asked again after more output.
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
    // The second path is the intermediate file. Errors naming it must give the temporary folder's
    // cause, not kFolderNotWritable.
    record.Reset("/videos/clip.rm", "/locked/tmp/clip.mp4");
    record.Add("/locked/tmp/clip.mp4: " + std::string(error) + "\nExiting... (cannot write)\n");
    EXPECT_EQ(record.Cause(), FailureCause::kTempFolderNotWritable) << error;
  }
  // CauseText gets only the cause, so the folder it names comes from GetTempDir() and not from the
  // path given to Reset above.
  EXPECT_EQ(CauseText(FailureCause::kTempFolderNotWritable),
            "The temporary folder \"" + GetTempDir() + "\" cannot be written to.");
}

TEST(ToolOutputRecordTest, LeavesOutNoiseAndTellsTheCurrentStepsLastMessage) {
  ToolOutputRecord record;
  record.Reset("clip.rm");
  record.Add("  Duration: 00:00:10.00\nAt least one output file must be specified\n");
  // The complaint about a missing output file is dropped from the kept lines, while the
  // indentation of the other line stays.
  EXPECT_EQ(record.Lines(), (Lines{"  Duration: 00:00:10.00"}));
  record.StepStarted();
  // The Duration line is still from before the step, so it must not be offered as the step's
  // message.
  EXPECT_EQ(record.LastMessage(), "");
  // The telling line comes first here; the progress lines and closing words after it must all be
  // passed over to reach it.
  record.Add("[mpeg4 @ 0x5] bad option\nPos: 1.0s 24f ( 4%)\r\nframe=  9 fps=1\n");
  record.Add("Conversion failed!\nExiting... (ffmpeg ended with 1)\n");
  EXPECT_EQ(record.LastMessage(), "[mpeg4 @ 0x5] bad option");
  // Without a '\n' this line is still unfinished, and even so it must not displace the telling
  // one.
  record.Add("Exiting... (cannot write the output)");
  EXPECT_EQ(record.LastMessage(), "[mpeg4 @ 0x5] bad option");
  record.StepStarted();
  record.Add("Pos: 0.0s 0f ( 0%)\r\nExiting... (no video frame was encoded)\n");
  // With only progress before it, the "Exiting..." line is the best there is and becomes the
  // message; the earlier step's "bad option" must not return.
  EXPECT_EQ(record.LastMessage(), "Exiting... (no video frame was encoded)");
}

// What ffmpeg's encoders and muxers print when they cannot take what they are given, followed by
// its general words for an encoder or a muxer that would not start.
TEST(ToolOutputRecordTest, TellsTheCauseAndTheLineThatNamesIt) {
  // Mentions rate, width and height without being about any of them: the last case below holds
  // this text and expects no cause.
  const std::string kEncoderNotOpened =
      "Error initializing output stream 0:0 -- Error while opening encoder for output stream "
      "#0:0 - maybe incorrect parameters such as bit_rate, rate, width or height\n";
  const std::string kMuxerNotStarted =
      "Could not write header for output file #0 (incorrect codec parameters ?): Invalid "
      "argument\nError initializing output stream 0:0 -- \n";
  const struct {
    std::string output;
    std::optional<FailureCause> cause;
    // The last line that is not one of the general ones, hence "Valid sizes are..." in the H.263
    // case and not the line above it. Null leaves the message unchecked.
    const char* tellingLine;
  } cases[] = {
      {"[mpeg1video @ 0x562a91bc96c0] MPEG-1/2 does not support 15/1 fps\n" + kEncoderNotOpened,
       FailureCause::kFrameRate, "[mpeg1video @ 0x562a91bc96c0] MPEG-1/2 does not support 15/1 fps"},
      {"[mpeg4 @ 0x5] timebase 1/90000 not supported by MPEG 4 standard, the maximum admitted "
       "value for the timebase denominator is 65535\n" + kEncoderNotOpened,
       FailureCause::kFrameRate, nullptr},
      {"Invalid framerate value: 0/0\nExiting... (no such frame rate)\n", FailureCause::kFrameRate,
       "Invalid framerate value: 0/0"},
      {"[wmav2 @ 0x5592ad96d000] too many channels: got 6, need 2 or fewer\n" + kEncoderNotOpened,
       FailureCause::kChannels, nullptr},
      {"[libmp3lame @ 0x5] Specified channel layout '5.1(side)' is not supported\n",
       FailureCause::kChannels, nullptr},
      {"[aac @ 0x55da023b23c0] Specified sample rate 7000 is not supported\n" + kEncoderNotOpened,
       FailureCause::kSampleRate, nullptr},
      {"[wmav2 @ 0x5] sample rate is too high: 96000 > 48kHz\n", FailureCause::kSampleRate,
       nullptr},
      {"[h263 @ 0x563bd62b9b40] The specified picture size of 172x132 is not valid for the H.263 "
       "codec.\nValid sizes are 128x96, 176x144, 352x288, 704x576, and 1408x1152. Try H.263+.\n" +
           kEncoderNotOpened,
       FailureCause::kFrameSize,
       "Valid sizes are 128x96, 176x144, 352x288, 704x576, and 1408x1152. Try H.263+."},
      {"[rv10 @ 0x5] width and height must be a multiple of 16\n", FailureCause::kFrameSize,
       nullptr},
      {"[libx264 @ 0x5] width not divisible by 2 (171x131)\n", FailureCause::kFrameSize, nullptr},
      {"[psp @ 0x5588ed119600] PSP mode need one video and one audio stream\n" + kMuxerNotStarted +
           "Conversion failed!\n",
       FailureCause::kMissingStream,
       "[psp @ 0x5588ed119600] PSP mode need one video and one audio stream"},
      {"Output file #0 does not contain any stream\nExiting... (no stream)\n",
       FailureCause::kMissingStream, "Output file #0 does not contain any stream"},
      {"Stream map '0:a' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n",
       FailureCause::kMissingStream, nullptr},
      {"Unknown encoder 'libfaac'\n", FailureCause::kCodecMissing, "Unknown encoder 'libfaac'"},
      {"Decoder (codec cook) not found for input stream #0:0\nExiting... (no decoder)\n",
       FailureCause::kCodecMissing, nullptr},
      {"file:/out/clip.mp4: Operation not permitted\n", FailureCause::kFolderNotWritable, nullptr},
      // No cause the program knows: the line that names it, not ffmpeg's general words.
      {"[flv @ 0x555ba1674340] Audio codec mp3 not compatible with flv\n" + kMuxerNotStarted +
           "Conversion failed!\n",
       std::nullopt, "[flv @ 0x555ba1674340] Audio codec mp3 not compatible with flv"},
      {"Input #0, rm, from 'clip.rm':\n" + kEncoderNotOpened + "Conversion failed!\n",
       std::nullopt, "Input #0, rm, from 'clip.rm':"},
  };
  for (const auto& c : cases) {
    ToolOutputRecord record;
    record.Reset("clip.rm");
    // Comes before Add, so that the whole output belongs to the current step.
    record.StepStarted();
    record.Add(c.output);
    EXPECT_EQ(record.Cause(), c.cause) << c.output;
    if (c.tellingLine) EXPECT_EQ(record.LastMessage(), c.tellingLine) << c.output;
  }
}

TEST(ToolOutputRecordTest, AFailureSaysWhyInPlainWordsOrInTheToolsTellingLine) {
  // For a known cause its own sentence wins, and the tool's line is not shown.
  EXPECT_EQ(FailureReason(FailureCause::kChannels, "[wmav2 @ 0x5] too many channels: got 6"),
            "This format cannot take the source's number of sound channels.");
  EXPECT_EQ(FailureReason(FailureCause::kUnknown,
                          "[flv @ 0x555ba1674340] Audio codec mp3 not compatible with flv"),
            "[flv] Audio codec mp3 not compatible with flv");
  // Only the " @ 0x..." part inside brackets is cut, in every tag of the line; a bare "0x10" in
  // the text stays.
  EXPECT_EQ(FailureReason(FailureCause::kUnknown, "[a @ 0x1] [b @ 0xff] at 0x10"),
            "[a] [b] at 0x10");
  // With neither a known cause nor a message, the general sentence for kUnknown is the fallback.
  EXPECT_EQ(FailureReason(FailureCause::kUnknown, ""), CauseText(FailureCause::kUnknown));
}

}  // namespace
}  // namespace zandrel
