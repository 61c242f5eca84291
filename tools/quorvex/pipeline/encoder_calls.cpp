/*
 * Wraps libavcodec's open and send/receive calls so that a failing code becomes an EncodeFailure
 * with a full message and a short reason. OpenEncoder comes first; EncodeFrame then takes the
 * frames and at the end null, which makes the encoder give out what it still holds.
 */
#include "encoder_calls.h"

#include <string>

#include "encode_failure.h"

namespace zandrel::quorvex {
namespace {

std::string Kind(const AVCodecContext& context) {
  return av_get_media_type_string(context.codec_type);
}

}  // namespace

void OpenEncoder(AVCodecContext& context, const LibavOptions& options, int streamIndex) {
  const std::string reason = "cannot open the " + Kind(context) + " encoder";
  AVDictionary* dictionary = nullptr;
  for (const LibavOption& option : options) {
    av_dict_set(&dictionary, option.name.c_str(), option.value.c_str(), 0);
  }
  if (!av_dict_get(dictionary, "threads", nullptr, 0)) {
    av_dict_set(&dictionary, "threads", CodecThreads().c_str(), 0);
  }
  const int opened = avcodec_open2(&context, context.codec, &dictionary);
  // avcodec_open2 swaps the dictionary for one holding the options it did not use, so ownership is
  // taken only after the call; both throws below then free it.
  const DictionaryPtr unused(dictionary);
  if (opened < 0) {
    throw EncodeFailure(
        "Error while opening encoder for output stream #0:" + std::to_string(streamIndex) +
            " - maybe incorrect parameters such as bit_rate, rate, width or "
            "height: " +
            ErrorText(opened),
        reason);
  }
  if (const AVDictionaryEntry* left = av_dict_get(dictionary, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
    throw EncodeFailure(std::string("Option ") + left->key + " not found.", reason);
  }
}

bool EncodeFrame(AVCodecContext& context, const AVFrame* frame,
                 const std::function<bool(PacketPtr)>& onPacket) {
  const int sent = avcodec_send_frame(&context, frame);
  // Draining an encoder that is already draining gives AVERROR_EOF, which is accepted; for a real
  // frame it is an error.
  if (sent < 0 && !(sent == AVERROR_EOF && !frame)) {
    throw EncodeFailure(
        "Error submitting " + Kind(context) + " frame to the encoder: " + ErrorText(sent),
        Kind(context) + " encoding failed");
  }
  while (true) {
    PacketPtr packet = NewPacket();
    const int received = avcodec_receive_packet(&context, packet.get());
    // EAGAIN asks for another frame and EOF means drained, so one frame may yield no packet or
    // several.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) {
      throw EncodeFailure(Kind(context) + " encoding failed: " + ErrorText(received),
                          Kind(context) + " encoding failed");
    }
    if (!onPacket(std::move(packet))) return false;
  }
}

}  // namespace zandrel::quorvex
