#pragma once

#include <string>

#include "libav.h"

namespace zandrel::quorvex {

// A configured filter graph with its one source, where decoded frames go in, and its one sink,
// where frames for the encoder come out.
struct FilterGraph {
  FilterGraphPtr graph;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
};

// The ffmpeg program's graph for a video stream: buffer -> the stream's filters -> a scaler to
// a fixed size (if any) -> a format filter for the encoder's pixel formats (if any) -> sink.
struct VideoGraphPlan {
  std::string filters = "null";  // in libavfilter's syntax, one input and one output
  std::string threads;           // the graph's threads; empty: libavfilter's choice
  // The frames that go in, and their times.
  int width = 0;
  int height = 0;
  int pixelFormat = AV_PIX_FMT_NONE;
  AVRational sampleAspectRatio{0, 1};
  AVRational timeBase{0, 1};
  AVRational frameRate{0, 0};
  // What comes out: a size (0 by 0: as the filters make it) and the pixel formats ("a|b").
  int outputWidth = 0;
  int outputHeight = 0;
  std::string pixelFormats;
};

// The ffmpeg program's graph for an audio stream: abuffer -> the stream's filters -> aformat
// (if any constraint) -> abuffersink. libavfilter puts in the resampler that aformat needs.
struct AudioGraphPlan {
  std::string filters = "anull";
  // The frames that go in: their time base is 1/sampleRate.
  int sampleRate = 0;
  int sampleFormat = AV_SAMPLE_FMT_NONE;
  std::string channelLayout;  // "stereo"; empty: only the channel count is known
  int channels = 0;
  // aformat's arguments, "sample_fmts=a|b:sample_rates=c:channel_layouts=d:"; empty: none.
  std::string outputFormats;
};

// Both throw EncodeFailure when libavfilter cannot make or configure the graph.
FilterGraph BuildVideoGraph(const VideoGraphPlan& plan);
FilterGraph BuildAudioGraph(const AudioGraphPlan& plan);

}  // namespace zandrel::quorvex
