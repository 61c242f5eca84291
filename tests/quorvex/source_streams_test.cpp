/*
 * Feeds lines of an ffmpeg log to a reader and checks whether it concludes that the source has no
 * video. The answer depends on the input report being over, which a later section such as the
 * stream mapping or the output shows.
 */
#include "source_streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel::quorvex {
namespace {

struct ReportCase {
  const char* name;
  std::vector<std::string> log;
  // False covers two situations: video was found, or the log does not yet allow a conclusion.
  bool lacksVideo;
};

TEST(SourceStreamsTest, TellsASourceWithoutVideoOnceTheInputReportHasEnded) {
  const ReportCase cases[] = {
      {"audio only",
       {"Input #0, rm, from 'file:song.rm':", "  Duration: 00:03:00.00, start: 0.000000",
        "  Stream #0:0: Audio: cook (cook / 0x6B6F6F63), 44100 Hz, stereo, fltp, 64 kb/s",
        "Stream mapping:"},
       true},
      {"video and audio",
       {"Input #0, rm, from 'file:clip.rm':",
        "  Stream #0:0: Video: rv40 (RV40 / 0x30345652), yuv420p, 640x360, 25 fps",
        "  Stream #0:1: Audio: cook (cook / 0x6B6F6F63), 44100 Hz, stereo", "Stream mapping:"},
       false},
      {"video under a program, with its id and language",
       {"Input #0, mpegts, from 'file:x.ts':", "  Program 1 ",
        "    Stream #0:0[0x100](eng): Video: mpeg2video (Main), yuv420p, 720x576",
        "Output #0, avi, to 'file:o.avi':"},
       false},
      {"the report has not ended yet",
       {"Input #0, rm, from 'file:song.rm':", "  Stream #0:0: Audio: cook"},
       false},
      {"no report at all", {"file:missing.rm: No such file or directory"}, false},
      {"the name and the output's streams count for nothing",
       {"Input #0, rm, from 'file:Stream #0:0: Video: .rm':", "  Stream #0:0: Audio: ac3",
        "Output #0, avi, to 'file:o.avi':", "  Stream #0:0: Video: mpeg4"},
       true},
  };
  for (const ReportCase& c : cases) {
    SourceStreams streams;
    // Lines go in one at a time and in order, since where a stream line stands decides whether it
    // counts. In the last case the input's name contains "Video:" and the output has a video
    // stream, yet the source still lacks video.
    for (const std::string& line : c.log) streams.AddLogLine(line);
    EXPECT_EQ(streams.LacksVideo(), c.lacksVideo) << c.name;
  }
}

}  // namespace
}  // namespace zandrel::quorvex
