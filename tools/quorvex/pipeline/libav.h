#pragma once

// FFmpeg's libraries, which are C.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
}

#include <cinttypes>
#include <memory>
#include <string>

namespace zandrel::quorvex {

// Owners of libav's objects, which free them with the library's own calls.
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FilterGraphFree {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct DictionaryFree {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFree>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryFree>;

// New empty objects; both throw std::bad_alloc when memory runs out.
PacketPtr NewPacket();
FramePtr NewFrame();

// libavcodec's "threads" for a decoder or an encoder: its own choice, unless the tool may keep
// fewer cores busy than the machine has.
std::string CodecThreads();

}  // namespace zandrel::quorvex
