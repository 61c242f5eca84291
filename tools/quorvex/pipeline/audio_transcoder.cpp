#include "audio_transcoder.h"

#include "encode_failure.h"
#include "encoder_channels.h"
#include "open_decoder.h"

namespace zandrel::quorvex {
namespace {

// How far a packet's time may lag the samples decoded before it (their times rounded to the
// container's milliseconds lag by less than one) and still be taken for the sound's time.
constexpr int64_t kLongestTimeLag = AV_TIME_BASE / 10;

std::string Describe(const AVChannelLayout& layout) {
  char text[256] = {};
  av_channel_layout_describe(&layout, text, sizeof text);
  return text;
}

// The layout the ffmpeg program asks for when told a number of channels: the encoder's first
// of that many, else the usual one.
std::string LayoutOfChannels(const AVCodec& codec, int channels) {
  for (const AVChannelLayout* layout = codec.ch_layouts; layout && layout->nb_channels; ++layout) {
    if (layout->nb_channels == channels) return Describe(*layout);
  }
  AVChannelLayout usual{};
  av_channel_layout_default(&usual, channels);
  const std::string text = Describe(usual);
  av_channel_layout_uninit(&usual);
  return text;
}

}  // namespace

AudioTranscoder::AudioTranscoder(const AVStream& sourceStream, std::string source,
                                 const AudioSettings& settings, const AVOutputFormat& format,
                                 AVStream& stream, MuxQueue& mux)
    : sourceStream_(FactsOf(sourceStream)),
      source_(std::move(source)),
      settings_(settings),
      decoder_(OpenDecoder(sourceStream)),
      encoder_(FindEncoder(settings.encoder), format.flags, stream, mux) {
  if (settings.quality) {
    encoder_.Context().flags |= AV_CODEC_FLAG_QSCALE;
    encoder_.Context().global_quality = FF_QP2LAMBDA * *settings.quality;
  }
}

AudioTranscoder::~AudioTranscoder() {
  av_channel_layout_uninit(&inputLayout_);
  av_channel_layout_uninit(&outputLayout_);
}

bool AudioTranscoder::Take(const AVPacket& packet) {
  bool ended = false;
  return Decode(&packet, ended);
}

void AudioTranscoder::Finish() {
  for (bool ended = false; !ended;) {
    if (!Decode(nullptr, ended)) return;
  }
  End();
}

bool AudioTranscoder::Decode(const AVPacket* packet, bool& ended) {
  if (!sawFirstPacket_) {
    dts_ = 0;
    pts_ = 0;
    sawFirstPacket_ = true;
  }
  if (nextDts_ == AV_NOPTS_VALUE) nextDts_ = dts_;
  if (nextPts_ == AV_NOPTS_VALUE) nextPts_ = pts_;
  PacketPtr copy;
  if (packet) {
    copy = NewPacket();
    if (av_packet_ref(copy.get(), packet) < 0) throw std::bad_alloc();
    timeStalled_ = false;
    if (packet->dts != AV_NOPTS_VALUE) {
      const int64_t time = av_rescale_q(packet->dts, sourceStream_.timeBase, AV_TIME_BASE_Q);
      timeStalled_ = StallsTime(time);
      lastPacketTime_ = time;
      if (!timeStalled_) nextDts_ = dts_ = nextPts_ = pts_ = time;
    }
  }
  for (bool repeating = false;; repeating = true) {
    pts_ = nextPts_;
    dts_ = nextDts_;
    bool gotFrame = false;
    bool aborted = false;
    // At the end the decoder is handed an empty packet, which tells it to give up its frames.
    AVPacket* input = repeating ? nullptr : (copy ? copy.get() : emptyPacket_.get());
    const int result = DecodeOnce(input, gotFrame, aborted);
    if (aborted) return false;
    if (result == AVERROR_EOF) {
      ended = true;
      return true;
    }
    if (result < 0) {
      av_log(nullptr, AV_LOG_ERROR, "Error while decoding stream #0:%d: %s\n", sourceStream_.index,
             ErrorText(result).c_str());
      return true;
    }
    if (!gotFrame || !packet) return true;
  }
}

// A packet's time stalls when it does not move on from the one before, or lags the samples
// decoded so far by more than kLongestTimeLag: RealAudio 14.4 as ffmpeg writes it has every
// packet at 0. Its sound then goes on from the samples decoded, as MEncoder times all sound,
// where the ffmpeg program would put each packet back at its time and keep a fraction of a
// second of the source's sound.
bool AudioTranscoder::StallsTime(int64_t time) const {
  if (lastPacketTime_ == AV_NOPTS_VALUE) return false;
  return time <= lastPacketTime_ || time < nextDts_ - kLongestTimeLag;
}

int AudioTranscoder::DecodeOnce(AVPacket* packet, bool& gotFrame, bool& aborted) {
  int result = DecodeStep(*decoder_, packet, *decoded_, gotFrame);
  if (result >= 0 && decoder_->sample_rate <= 0) {
    av_log(nullptr, AV_LOG_ERROR, "Sample rate %d invalid\n", decoder_->sample_rate);
    result = AVERROR_INVALIDDATA;
  }
  if (gotFrame && result >= 0) {
    WarnOfCorruptFrame(*decoded_, source_.c_str(), sourceStream_.index);
  }
  if (!gotFrame || result < 0) return result;

  const int64_t length =
      static_cast<int64_t>(AV_TIME_BASE) * decoded_->nb_samples / decoder_->sample_rate;
  nextPts_ += length;
  nextDts_ += length;
  AVRational timeBase = sourceStream_.timeBase;
  if (timeStalled_) {
    decoded_->pts = dts_;
    timeBase = AV_TIME_BASE_Q;
  } else if (decoded_->pts == AV_NOPTS_VALUE) {
    if (packet && packet->pts != AV_NOPTS_VALUE) {
      decoded_->pts = packet->pts;
    } else {
      decoded_->pts = dts_;
      timeBase = AV_TIME_BASE_Q;
    }
  }
  if (packet && packet->duration && previousPacketPts_ != AV_NOPTS_VALUE &&
      packet->pts != AV_NOPTS_VALUE && packet->pts - previousPacketPts_ > packet->duration) {
    rescaleRemainder_ = AV_NOPTS_VALUE;  // a gap: the times start afresh
  }
  if (packet) previousPacketPts_ = packet->pts;
  const AVRational sampleTime{1, decoder_->sample_rate};
  if (decoded_->pts != AV_NOPTS_VALUE) {
    decoded_->pts = av_rescale_delta(timeBase, decoded_->pts, sampleTime, decoded_->nb_samples,
                                     &rescaleRemainder_, sampleTime);
  }
  aborted = !Filter(*decoded_);
  av_frame_unref(decoded_.get());
  return result;
}

bool AudioTranscoder::Filter(AVFrame& frame) {
  if (!graph_.graph || frame.format != inputFormat_ || frame.sample_rate != inputSampleRate_ ||
      av_channel_layout_compare(&frame.ch_layout, &inputLayout_) != 0) {
    if (graph_.graph && !TakeFiltered(false)) return false;
    inputFormat_ = frame.format;
    inputSampleRate_ = frame.sample_rate;
    if (av_channel_layout_copy(&inputLayout_, &frame.ch_layout) < 0) throw std::bad_alloc();
    Configure(frame.format, frame.sample_rate, frame.ch_layout);
  }
  const int added = av_buffersrc_add_frame_flags(graph_.source, &frame, AV_BUFFERSRC_FLAG_PUSH);
  if (added < 0 && added != AVERROR_EOF) {
    throw EncodeFailure("Error while filtering: " + ErrorText(added), "cannot filter the audio");
  }
  return TakeFiltered(false);
}

// aformat's arguments: what the encoder takes and what the line asks for, until the first
// graph is made; then exactly what that graph gave. More channels than the encoder takes are
// mixed down to its most (stereo) by libswresample's standard matrix, as for the encoders that
// list their layouts.
std::string AudioTranscoder::OutputFormats(const AVChannelLayout& input) const {
  const AVCodec& codec = *encoder_.Context().codec;
  std::string arguments;
  if (outputFormat_ != AV_SAMPLE_FMT_NONE) {
    arguments += "sample_fmts=" +
                 std::string(av_get_sample_fmt_name(static_cast<AVSampleFormat>(outputFormat_))) +
                 ":";
  } else if (codec.sample_fmts) {
    std::string formats;
    for (const AVSampleFormat* format = codec.sample_fmts; *format != AV_SAMPLE_FMT_NONE;
         ++format) {
      formats += (formats.empty() ? "" : "|") + std::string(av_get_sample_fmt_name(*format));
    }
    arguments += "sample_fmts=" + formats + ":";
  }
  const int rate = outputSampleRate_ ? outputSampleRate_ : settings_.sampleRate.value_or(0);
  if (rate) {
    arguments += "sample_rates=" + std::to_string(rate) + ":";
  } else if (codec.supported_samplerates) {
    std::string rates;
    for (const int* supported = codec.supported_samplerates; *supported; ++supported) {
      rates += (rates.empty() ? "" : "|") + std::to_string(*supported);
    }
    arguments += "sample_rates=" + rates + ":";
  }
  if (outputLayout_.nb_channels) {
    arguments += "channel_layouts=" + Describe(outputLayout_) + ":";
  } else if (settings_.channels) {
    arguments += "channel_layouts=" + LayoutOfChannels(codec, *settings_.channels) + ":";
  } else if (const std::optional<int> most = MostChannelsOf(codec);
             most && input.nb_channels > *most) {
    arguments += "channel_layouts=" + LayoutOfChannels(codec, *most) + ":";
  } else if (codec.ch_layouts) {
    std::string layouts;
    for (const AVChannelLayout* layout = codec.ch_layouts; layout->nb_channels; ++layout) {
      layouts += (layouts.empty() ? "" : "|") + Describe(*layout);
    }
    arguments += "channel_layouts=" + layouts + ":";
  }
  return arguments;
}

void AudioTranscoder::Configure(int format, int sampleRate, const AVChannelLayout& layout) {
  AudioGraphPlan plan;
  plan.sampleRate = sampleRate;
  plan.sampleFormat = format;
  if (av_channel_layout_check(&layout) && layout.order != AV_CHANNEL_ORDER_UNSPEC) {
    plan.channelLayout = Describe(layout);
  } else {
    plan.channels = layout.nb_channels;
  }
  plan.outputFormats = OutputFormats(layout);
  graph_ = BuildAudioGraph(plan);
  outputFormat_ = av_buffersink_get_format(graph_.sink);
  outputSampleRate_ = av_buffersink_get_sample_rate(graph_.sink);
  av_channel_layout_uninit(&outputLayout_);
  if (av_buffersink_get_ch_layout(graph_.sink, &outputLayout_) < 0) throw std::bad_alloc();
  if (!encoder_.IsOpen()) {
    OpenEncoder();
  } else if (!(encoder_.Context().codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) {
    av_buffersink_set_frame_size(graph_.sink, encoder_.Context().frame_size);
  }
}

void AudioTranscoder::OpenEncoder() {
  AVCodecContext& context = encoder_.Context();
  context.sample_fmt = static_cast<AVSampleFormat>(av_buffersink_get_format(graph_.sink));
  context.sample_rate = av_buffersink_get_sample_rate(graph_.sink);
  if (av_buffersink_get_ch_layout(graph_.sink, &context.ch_layout) < 0) throw std::bad_alloc();
  context.time_base = {1, context.sample_rate};
  encoder_.Open(settings_.options, sourceStream_);
  if (!(context.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) {
    av_buffersink_set_frame_size(graph_.sink, context.frame_size);
  }
}

bool AudioTranscoder::TakeFiltered(bool atEnd) {
  while (true) {
    const int taken = atEnd ? av_buffersink_get_frame(graph_.sink, filtered_.get())
                            : av_buffersink_get_frame_flags(graph_.sink, filtered_.get(),
                                                            AV_BUFFERSINK_FLAG_NO_REQUEST);
    if (taken == AVERROR(EAGAIN) || taken == AVERROR_EOF) return true;
    if (taken < 0) {
      av_log(nullptr, AV_LOG_WARNING, "Error in av_buffersink_get_frame_flags(): %s\n",
             ErrorText(taken).c_str());
      return true;
    }
    const bool going = Output(*filtered_);
    av_frame_unref(filtered_.get());
    if (!going) return false;
  }
}

// The ffmpeg program's timing of a filtered frame for the encoder.
bool AudioTranscoder::Output(AVFrame& frame) {
  AVCodecContext& context = encoder_.Context();
  if (!(context.codec->capabilities & AV_CODEC_CAP_PARAM_CHANGE) &&
      context.ch_layout.nb_channels != frame.ch_layout.nb_channels) {
    av_log(nullptr, AV_LOG_ERROR,
           "Audio filter graph output is not normalized and encoder does not support parameter "
           "changes\n");
    return true;
  }
  if (frame.pts != AV_NOPTS_VALUE) {
    frame.pts =
        av_rescale_q(frame.pts, av_buffersink_get_time_base(graph_.sink), context.time_base);
  } else {
    frame.pts = nextEncoderTime_;
  }
  nextEncoderTime_ = frame.pts + frame.nb_samples;
  return encoder_.Encode(&frame);
}

// The end of the stream; a stream that gave no frame still gets its encoder, and an empty
// stream in the output, as the ffmpeg program makes it.
bool AudioTranscoder::End() {
  if (graph_.graph) {
    const int64_t end =
        av_rescale_q_rnd(pts_, AV_TIME_BASE_Q, sourceStream_.timeBase,
                         static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    const int closed = av_buffersrc_close(graph_.source, end, AV_BUFFERSRC_FLAG_PUSH);
    if (closed < 0) {
      throw EncodeFailure("Error while filtering: " + ErrorText(closed), "cannot filter the audio");
    }
  } else {
    const AVCodecParameters& parameters = *sourceStream_.parameters;
    if (parameters.format < 0) {
      throw EncodeFailure("Cannot determine format of input stream 0:" +
                              std::to_string(sourceStream_.index) + " after EOF",
                          "cannot decode the audio");
    }
    Configure(parameters.format, parameters.sample_rate, parameters.ch_layout);
    if (const int ended = av_buffersrc_add_frame(graph_.source, nullptr); ended < 0) {
      throw EncodeFailure("Error while filtering: " + ErrorText(ended), "cannot filter the audio");
    }
  }
  return TakeFiltered(true) && encoder_.Encode(nullptr) && encoder_.End();
}

}  // namespace zandrel::quorvex
