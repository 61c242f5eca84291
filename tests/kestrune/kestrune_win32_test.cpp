// kestrune on Windows, run by the program's own runner with the fake tool as the ffmpeg.exe
// beside it: the arguments ffmpeg gets, its text and exit code passed on, and the output gone
// after a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "child_runner.h"
#include "tool_command.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

constexpr char kKestrune[] = "kestrune.dll";
constexpr char kFfmpeg[] = "ffmpeg.exe";

// Goes through char8_t, because on Windows a path made from a plain char string is read in the
// active code page, and the "é" of the test's file names would name another file.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Content(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class KestruneWin32Test : public ::testing::Test {
 protected:
  KestruneWin32Test() {
    // The sandbox's fake tool plays ffmpeg; the built kestrune takes the fake's place.
    fs::copy_file(PathOf(sandbox_.ToolPath("quorvex.dll")), PathOf(sandbox_.ToolPath(kFfmpeg)));
    // The sandbox already holds a file of this name, and copy_file throws on an existing target
    // unless it is told to overwrite.
    fs::copy_file(PathOf(ZANDREL_KESTRUNE), PathOf(sandbox_.ToolPath(kKestrune)),
                  fs::copy_options::overwrite_existing);
  }

  // Runs kestrune on the input with the options and the output, to its end; what it printed,
  // in the pieces the runner read.
  std::vector<std::string> RunInPieces(const std::string& options) {
    // Only the paths go through AddPath, since they hold spaces, an apostrophe and brackets. The
    // options are raw text between two paths, so callers give them a space at both ends, as in "
    // -y -acodec copy ".
    ToolCommand command;
    command.AddPath(sandbox_.ToolPath(kKestrune));
    command.AddOptions(" -i ");
    command.AddPath(input_);
    command.AddOptions(options);
    command.AddPath(output_);
    EXPECT_TRUE(runner_.StartChild(command));
    std::vector<std::string> pieces;
    // Polls that find nothing new add no piece, so each piece kept is text that really arrived and
    // its last character can be checked.
    const auto read = [&] {
      if (std::string piece = runner_.ReadChildOutput(); !piece.empty()) pieces.push_back(piece);
    };
    EXPECT_TRUE(WaitUntil(
        [&] {
          read();
          return runner_.ChildHasEnded();
        },
        "kestrune to end"));
    // Reads once more after the end is seen: what kestrune wrote between the last poll's read and
    // its exit would be lost otherwise.
    read();
    return pieces;
  }

  std::string Run(const std::string& options) {
    std::string text;
    for (const std::string& piece : RunInPieces(options)) text += piece;
    return text;
  }

  // The order of these members counts: input_ is written through media_ while the members are
  // initialized, so media_ must stand before it. output_ is just a name here; no file is made for
  // it.
  ToolSandbox sandbox_;
  TempFolder media_;
  std::string input_ = media_.Write("Vidéo d'été (1).mp4", "intermediate");
  std::string output_ = media_.Path() + "Vidéo d'été (1).mp3";
  ChildRunner runner_;
};

TEST_F(KestruneWin32Test, RunsFfmpegOnTheModernLineAndPassesItsTextAndExitCodeOn) {
  // Exit code 5 is neither success nor the usual 1, so a status that kestrune made up itself would
  // not pass for ffmpeg's.
  sandbox_.SetScript(kFfmpeg, "print to the output\\n\neprint to the log\\n\nexit 5\n");
  const std::string text = Run(" -y -acodec copy ");
  EXPECT_NE(text.find("to the output\n"), std::string::npos) << text;
  EXPECT_NE(text.find("to the log\n"), std::string::npos) << text;
  EXPECT_EQ(runner_.ChildExitStatus(), std::optional<int>(5));
  EXPECT_EQ(
      sandbox_.RecordedArgv(kFfmpeg, 1),
      (std::vector<std::string>{sandbox_.ToolPath(kFfmpeg), "-nostdin", "-protocol_whitelist",
                                "file,pipe", "-format_whitelist", "rm,mov,avi,mpeg,asf,flv,mp3",
                                "-i", "file:" + input_, "-y", "-acodec", "copy",
                                "file:" + output_}));
}

TEST_F(KestruneWin32Test, PassesFfmpegsLinesOnWholeThoughFfmpegWritesThemInPieces) {
  // Each sleep falls inside a line, so ffmpeg's text comes in halves. The second line ends in
  // '\r', as ffmpeg's progress does, and must count as whole without a '\n'.
  sandbox_.SetScript(kFfmpeg,
                     "eprint   Duration: 00:00:03.03, start: 0.000000, bitrate: \n"
                     "sleep 500\n"
                     "eprint 552 kb/s\\n\n"
                     "eprint frame=   50 fps=0.0 \n"
                     "sleep 500\n"
                     "eprint time=00:00:02.00 bitrate= 280.0kbits/s\\r\n");
  std::string text;
  for (const std::string& piece : RunInPieces(" -y -acodec copy ")) {
    EXPECT_TRUE(piece.ends_with('\n') || piece.ends_with('\r')) << "a piece of a line: " << piece;
    text += piece;
  }
  EXPECT_EQ(text,
            "  Duration: 00:00:03.03, start: 0.000000, bitrate: 552 kb/s\n"
            "frame=   50 fps=0.0 time=00:00:02.00 bitrate= 280.0kbits/s\r");
}

TEST_F(KestruneWin32Test, AfterAFailureOnlyAFileFfmpegMayOverwriteGoes) {
  struct Case {
    const char* name;
    const char* options;
    const char* script;
    bool kept;
  };
  const Case cases[] = {
      {"failed, overwriting", " -y -acodec copy ", "exit 1\n", false},
      {"failed, not overwriting", " -acodec copy ", "exit 1\n", true},
      {"succeeded", " -y -acodec copy ", "exit 0\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since the case before may have removed it.
    media_.Write("Vidéo d'été (1).mp3", "there before");
    sandbox_.SetScript(kFfmpeg, c.script);
    Run(c.options);
    EXPECT_EQ(fs::exists(PathOf(output_)), c.kept);
  }
  // Speaks for the last case, where ffmpeg succeeded: the fake writes no output, so the old text
  // must still be there.
  EXPECT_EQ(Content(output_), "there before");
}

}  // namespace
}  // namespace zandrel::test
