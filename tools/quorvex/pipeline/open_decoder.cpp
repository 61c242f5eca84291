/*
 * Opens a decoder from a stream's parameters, then steps it through packets. The opened context
 * carries the stream's time base and thread setting into decoding. Stepping reports errors as
 * libav codes, while opening throws.
 */
#include "open_decoder.h"

#include <string>

#include "encode_failure.h"

namespace zandrel::quorvex {

CodecContextPtr OpenDecoder(const AVStream& stream) {
  const AVCodecParameters& parameters = *stream.codecpar;
  const std::string which = "input stream #0:" + std::to_string(stream.index);
  const std::string reason =
      std::string("no decoder for the source's ") + av_get_media_type_string(parameters.codec_type);
  const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
  if (!codec) {
    throw EncodeFailure(std::string("Decoder (codec ") + avcodec_get_name(parameters.codec_id) +
                            ") not found for " + which,
                        reason);
  }
  CodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), &parameters) < 0) {
    throw std::bad_alloc();
  }
  if (parameters.codec_type == AVMEDIA_TYPE_VIDEO) decoder->framerate = stream.avg_frame_rate;
  // The source may give only a channel count; 2 channels, for example, become stereo.
  if (parameters.codec_type == AVMEDIA_TYPE_AUDIO &&
      decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&decoder->ch_layout, decoder->ch_layout.nb_channels);
    char layout[256] = {};
    av_channel_layout_describe(&decoder->ch_layout, layout, sizeof layout);
    av_log(nullptr, AV_LOG_WARNING, "Guessed Channel Layout for Input Stream #0.%d : %s\n",
           stream.index, layout);
  }
  decoder->pkt_timebase = stream.time_base;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "threads", CodecThreads().c_str(), 0);
  const int error = avcodec_open2(decoder.get(), codec, &options);
  // libav leaves the options it did not use in the dictionary, so it is freed before the error
  // check, on both paths.
  av_dict_free(&options);
  if (error < 0) {
    throw EncodeFailure("Error while opening decoder for " + which + " : " + ErrorText(error),
                        reason);
  }
  return decoder;
}

// Yields one frame at most, so after sending a packet, call again with null until gotFrame is
// false. Null sends nothing and does not start draining; an empty packet does.
int DecodeStep(AVCodecContext& decoder, const AVPacket* packet, AVFrame& frame, bool& gotFrame) {
  gotFrame = false;
  if (packet) {
    const int sent = avcodec_send_packet(&decoder, packet);
    // End of file here means that draining has already begun; frames may still be left to receive.
    if (sent < 0 && sent != AVERROR_EOF) return sent;
  }
  const int received = avcodec_receive_frame(&decoder, &frame);
  // Needing more input is no error: 0 with gotFrame false. A fully drained decoder returns
  // AVERROR_EOF.
  if (received < 0 && received != AVERROR(EAGAIN)) return received;
  gotFrame = received >= 0;
  return 0;
}

void WarnOfCorruptFrame(const AVFrame& frame, const char* source, int streamIndex) {
  if (frame.decode_error_flags || (frame.flags & AV_FRAME_FLAG_CORRUPT)) {
    av_log(nullptr, AV_LOG_WARNING, "%s: corrupt decoded frame in stream %d\n", source,
           streamIndex);
  }
}

}  // namespace zandrel::quorvex
