#pragma once

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace zandrel::kestrune {

// The calls of FFmpeg's format library (with its codec and utility libraries) that reading an
// input makes.
// clang-format off
#define ZANDREL_FORMAT_LIBRARY_CALLS(CALL)                                                   \
  CALL(avformat_open_input) CALL(avformat_find_stream_info) CALL(avformat_close_input)      \
  CALL(av_dump_format) CALL(av_dict_set) CALL(av_dict_free) CALL(av_strerror)               \
  CALL(av_channel_layout_default) CALL(av_channel_layout_describe) CALL(av_log)             \
  CALL(av_log_get_level) CALL(av_log_set_callback) CALL(av_log_format_line2)                \
  CALL(av_read_frame) CALL(av_packet_alloc) CALL(av_packet_unref) CALL(av_packet_free)      \
  CALL(av_guess_frame_rate)
// clang-format on

// Each call by its own name, so that reading code reads as FFmpeg's.
struct FormatLibrary {
#define ZANDREL_FORMAT_LIBRARY_MEMBER(name) decltype(&::name) name;
  ZANDREL_FORMAT_LIBRARY_CALLS(ZANDREL_FORMAT_LIBRARY_MEMBER)
#undef ZANDREL_FORMAT_LIBRARY_MEMBER
};

// The library, ready to call. On Linux it is loaded on the first call, with the hundred and more
// libraries that it needs: a line that only runs ffmpeg never loads them, and starts that much
// sooner. On Windows it is part of the tool. Null, after saying why on standard error, when it
// cannot be loaded.
const FormatLibrary* LoadFormatLibrary();

}  // namespace zandrel::kestrune
