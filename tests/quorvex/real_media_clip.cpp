/*
 * Makes test clips by building an ffmpeg command line around generated pictures and sound, then
 * running it and checking its exit code.
 */
#include "real_media_clip.h"

#include <gtest/gtest.h>

#include "program_run.h"

namespace zandrel::quorvex {

void RunFfmpeg(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{ZANDREL_FFMPEG, "-nostdin", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const test::ProgramRun run = test::RunProgram(argv);
  ASSERT_EQ(run.exitCode, 0) << run.output;
}

void WriteRealMediaClip(const std::string& path, bool video, int seconds) {
  const std::string duration = ":duration=" + std::to_string(seconds);
  std::vector<std::string> arguments;
  if (video) {
    arguments.insert(arguments.end(),
                     {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25" + duration});
  }
  // ffmpeg applies options to the file that follows them, so the channel count and codecs, placed
  // after the inputs, belong to the output.
  arguments.insert(arguments.end(),
                   {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100" + duration, "-ac",
                    "2", "-c:a", "ac3"});
  if (video) arguments.insert(arguments.end(), {"-c:v", "rv20"});
  // The "file:" prefix keeps a colon in the path from being read as a protocol.
  arguments.insert(arguments.end(), {"-f", "rm", "file:" + path});
  RunFfmpeg(arguments);
}

}  // namespace zandrel::quorvex
