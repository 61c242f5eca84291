#include "stream_encoder.h"

#include "encode_failure.h"

namespace zandrel::quorvex {
namespace {

// Below this a bitrate is surely meant in kbit/s.
constexpr int64_t kLowestLikelyBitrate = 1000;

std::string Kind(const AVCodec& codec) { return av_get_media_type_string(codec.type); }

}  // namespace

const AVCodec& FindEncoder(const std::string& name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  if (!codec) throw EncodeFailure("Unknown encoder '" + name + "'", "no such encoder: " + name);
  return *codec;
}

StreamEncoder::StreamEncoder(const AVCodec& codec, int formatFlags, AVStream& stream,
                             MuxQueue& mux)
    : codec_(codec), context_(avcodec_alloc_context3(&codec)), stream_(stream), mux_(mux) {
  if (!context_) throw std::bad_alloc();
  if (formatFlags & AVFMT_GLOBALHEADER) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

void StreamEncoder::Open(const LibavOptions& options, const AVStream& source,
                         AVRational constantFrameRate) {
  const std::string reason = "cannot open the " + Kind(codec_) + " encoder";
  AVDictionary* dictionary = nullptr;
  for (const LibavOption& option : options) {
    av_dict_set(&dictionary, option.name.c_str(), option.value.c_str(), 0);
  }
  if (!av_dict_get(dictionary, "threads", nullptr, 0)) {
    av_dict_set(&dictionary, "threads", "auto", 0);
  }
  const int opened = avcodec_open2(context_.get(), &codec_, &dictionary);
  const DictionaryPtr unused(dictionary);
  if (opened < 0) {
    throw EncodeFailure("Error while opening encoder for output stream #0:" +
                            std::to_string(stream_.index) +
                            " - maybe incorrect parameters such as bit_rate, rate, width or "
                            "height: " +
                            ErrorText(opened),
                        reason);
  }
  if (const AVDictionaryEntry* left = av_dict_get(dictionary, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
    throw EncodeFailure(std::string("Option ") + left->key + " not found.", reason);
  }
  if (context_->bit_rate && context_->bit_rate < kLowestLikelyBitrate) {
    av_log(nullptr, AV_LOG_WARNING,
           "The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s\n");
  }
  if (avcodec_parameters_from_context(stream_.codecpar, context_.get()) < 0) {
    throw std::bad_alloc();
  }
  for (int i = 0; i < context_->nb_coded_side_data; ++i) {
    const AVPacketSideData& data = context_->coded_side_data[i];
    uint8_t* copy = av_stream_new_side_data(&stream_, data.type, data.size);
    if (!copy) throw std::bad_alloc();
    std::copy(data.data, data.data + data.size, copy);
  }
  stream_.time_base = av_add_q(context_->time_base, AVRational{0, 1});
  if (source.duration > 0) {
    stream_.duration = av_rescale_q(source.duration, source.time_base, stream_.time_base);
  }
  av_dict_set(&stream_.metadata, "encoder",
              (std::string(LIBAVCODEC_IDENT) + " " + codec_.name).c_str(), 0);
  open_ = true;
  MuxMessage message;
  message.kind = MuxMessage::Kind::kOpened;
  message.stream = stream_.index;
  message.timeBase = context_->time_base;
  message.frameRate = constantFrameRate;
  mux_.Push(std::move(message));
}

bool StreamEncoder::Encode(const AVFrame* frame) {
  const int sent = avcodec_send_frame(context_.get(), frame);
  if (sent < 0 && !(sent == AVERROR_EOF && !frame)) {
    throw EncodeFailure("Error submitting " + Kind(codec_) + " frame to the encoder: " +
                            ErrorText(sent),
                        Kind(codec_) + " encoding failed");
  }
  while (true) {
    const int received = avcodec_receive_packet(context_.get(), packet_.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) {
      throw EncodeFailure(Kind(codec_) + " encoding failed: " + ErrorText(received),
                          Kind(codec_) + " encoding failed");
    }
    PacketPtr packet = NewPacket();
    av_packet_move_ref(packet.get(), packet_.get());
    MuxMessage message;
    message.stream = stream_.index;
    message.packet = std::move(packet);
    if (!mux_.Push(std::move(message))) return false;
  }
}

bool StreamEncoder::End() {
  MuxMessage message;
  message.kind = MuxMessage::Kind::kEnded;
  message.stream = stream_.index;
  return mux_.Push(std::move(message));
}

}  // namespace zandrel::quorvex
