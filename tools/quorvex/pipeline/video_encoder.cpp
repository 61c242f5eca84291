/*
 * Drives one video stream from decoded frames to the encoder. Run pops frames from the queue;
 * Filter pushes each into the libavfilter graph, TakeFiltered pulls out what the graph has ready,
 * and Output decides how many pictures go to the encoder and at which times. The graph is built
 * from the first decoded frame and the encoder from the first filtered one, so each step depends
 * on what the step before has set up. A false result from Filter, TakeFiltered or Output means
 * that the encoder takes no more, and it ends Run early without an error. At the end of the input
 * the graph is closed and emptied before the encoder is drained.
 */
#include "video_encoder.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "encode_failure.h"

namespace zandrel::quorvex {
namespace {

// The frame rate that the ffmpeg program falls back to when nothing tells it one.
constexpr AVRational kFallbackFrameRate{25, 1};
// MPEG-4 writes its frame rate in 16 bits.
constexpr int kLargestMpeg4FrameRateTerm = 65535;

// "DX50" as its four bytes; a number as itself.
uint32_t CodecTag(const std::string& text) {
  // Base 0 reads decimal, octal and 0x forms, so "0x10" is 16. With "DX50" nothing is parsed, end
  // stays on the 'D' and the text is taken as characters.
  char* end = nullptr;
  const uint32_t tag = static_cast<uint32_t>(std::strtol(text.c_str(), &end, 0));
  if (*end == '\0') return tag;
  // Zero bytes pad a short tag to four and a longer text is cut, so indexing four[0] to four[3]
  // stays in range.
  const std::string four = (text + std::string(4, '\0')).substr(0, 4);
  return MKTAG(four[0], four[1], four[2], four[3]);
}

// The value of the first "threads" option, which also goes into the filter graph's plan; empty
// when the options name none.
std::string Threads(const LibavOptions& options) {
  for (const LibavOption& option : options) {
    if (option.name == "threads") return option.value;
  }
  return {};
}

// The encoder's pixel formats for the format filter, "a|b|c"; empty when it names none.
std::string PixelFormats(const AVCodec& codec) {
  std::string formats;
  // The encoder's list ends with AV_PIX_FMT_NONE and may be absent altogether, which gives the
  // empty string.
  for (const AVPixelFormat* format = codec.pix_fmts; format && *format != AV_PIX_FMT_NONE;
       ++format) {
    formats += (formats.empty() ? "" : "|") + std::string(av_get_pix_fmt_name(*format));
  }
  return formats;
}

// What a first pass wrote for the second; throws EncodeFailure without it.
std::string PassStatistics(const std::string& path) {
  std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
  // Reading through the buffer's iterators does not set the stream's fail state, so the check
  // below sees a file that did not open, and the empty test catches one that held nothing.
  std::string statistics{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file || statistics.empty()) {
    throw EncodeFailure("Error reading log file '" + path + "' for pass-2 encoding",
                        "no first pass's statistics");
  }
  return statistics;
}

}  // namespace

// Settings and stream are kept by reference, so both must outlive this object. The frame rate text
// is parsed here, before any frame is read, so that a bad one fails at once.
VideoEncoder::VideoEncoder(const AVFormatContext& source, const AVStream& sourceStream,
                           VideoRates sourceRates, const VideoSettings& settings,
                           const AVOutputFormat& format, AVStream& stream, MuxQueue& mux)
    : source_(FactsOf(sourceStream)),
      settings_(settings),
      stream_(stream),
      sourceRates_(sourceRates),
      encoder_(FindEncoder(settings.encoder), format.flags, stream, mux),
      sync_(ChooseVideoSync(format.name, format.flags, settings.keepTimestamps,
                            source.nb_streams == 1)) {
  if (settings.frameRate) {
    AVRational rate{0, 1};
    if (av_parse_video_rate(&rate, settings.frameRate->c_str()) < 0) {
      throw EncodeFailure("Invalid framerate value: " + *settings.frameRate, "no such frame rate");
    }
    requestedFrameRate_ = rate;
  }
  if (settings.codecTag) {
    // The tag goes both to the encoder's context and to the stream's parameters, so the two agree
    // from the start.
    encoder_.Context().codec_tag = stream.codecpar->codec_tag = CodecTag(*settings.codecTag);
  }
}

// Two endings are told apart: an aborted queue returns quietly, while a normal end that has
// produced no picture throws.
void VideoEncoder::Run(FrameQueue& frames, std::atomic<long long>& framesEncoded) {
  encoder_.CountEncodedFrames(framesEncoded);
  int64_t endTime = AV_NOPTS_VALUE;
  while (true) {
    std::optional<FrameMessage> message = frames.Pop();
    if (!message) return;  // never closed: the decoder's last message ends the frames
    if (!message->frame) {
      // The message without a frame carries the time at which the last frame ends, which the graph
      // needs when its source is closed.
      endTime = message->endTime;
      break;
    }
    if (!Filter(*message->frame)) return;
  }
  // No graph means that Filter was never called, so not one decoded frame arrived.
  if (!graph_.graph) throw EncodeFailure("", "no video frame was encoded");
  const int closed = av_buffersrc_close(graph_.source, endTime, AV_BUFFERSRC_FLAG_PUSH);
  if (closed < 0) {
    throw EncodeFailure("Error while filtering: " + ErrorText(closed), "cannot filter the video");
  }
  if (!TakeFiltered(true)) return;
  // Frames did arrive, but the filters let none through, so the encoder was never opened and has
  // nothing to drain.
  if (!encoder_.IsOpen()) throw EncodeFailure("", "no video frame was encoded");
  // A null frame asks the encoder for the packets it still holds; End follows only when those were
  // taken.
  if (encoder_.Encode(nullptr)) encoder_.End();
}

bool VideoEncoder::Filter(AVFrame& frame) {
  // A graph is tied to one pixel format and size, so a change in any of the three needs a new one.
  if (!graph_.graph || frame.format != inputFormat_ || frame.width != inputWidth_ ||
      frame.height != inputHeight_) {
    // Frames ready in the old graph are taken first, since building the new graph replaces it.
    if (graph_.graph && !TakeFiltered(false)) return false;
    Configure(frame);
  }
  const int added = av_buffersrc_add_frame_flags(graph_.source, &frame, AV_BUFFERSRC_FLAG_PUSH);
  // AVERROR_EOF means that the filters want no more input, as after a trim; the frame is then
  // dropped without failing.
  if (added < 0 && added != AVERROR_EOF) {
    throw EncodeFailure("Error while filtering: " + ErrorText(added), "cannot filter the video");
  }
  return TakeFiltered(false);
}

// Builds the graph for this frame's format and size. The output size is 0 by 0 the first time and
// afterwards the size the earlier graph gave: should a 640x480 stream turn 320x240, the new plan
// still carries 640x480, because an open encoder cannot change its size.
void VideoEncoder::Configure(const AVFrame& frame) {
  inputFormat_ = frame.format;
  inputWidth_ = frame.width;
  inputHeight_ = frame.height;
  VideoGraphPlan plan;
  plan.filters = settings_.filters.value_or("null");
  plan.threads = Threads(settings_.options);
  plan.width = frame.width;
  plan.height = frame.height;
  plan.pixelFormat = frame.format;
  plan.sampleAspectRatio =
      frame.sample_aspect_ratio.den ? frame.sample_aspect_ratio : AVRational{0, 1};
  plan.timeBase = source_.timeBase;
  plan.frameRate = sourceRates_.nominal;
  plan.outputWidth = outputWidth_;
  plan.outputHeight = outputHeight_;
  // Before the encoder is open the graph may pick any format it supports; afterwards only the one
  // it was opened with will do.
  plan.pixelFormats = encoder_.IsOpen()
                          ? av_get_pix_fmt_name(encoder_.Context().pix_fmt)
                          : PixelFormats(*avcodec_find_encoder_by_name(settings_.encoder.c_str()));
  graph_ = BuildVideoGraph(plan);
  outputWidth_ = av_buffersink_get_w(graph_.sink);
  outputHeight_ = av_buffersink_get_h(graph_.sink);
}

// Hands every frame that the graph has ready to the encoder; at the end, every frame it has
// left, then the encoder's last repeats. False once the muxer's queue is aborted.
bool VideoEncoder::TakeFiltered(bool atEnd) {
  while (true) {
    // In mid-stream the flag takes only frames already waiting in the sink. At the end the plain
    // call also makes the graph work off what its filters still hold.
    const int taken = atEnd ? av_buffersink_get_frame(graph_.sink, filtered_.get())
                            : av_buffersink_get_frame_flags(graph_.sink, filtered_.get(),
                                                            AV_BUFFERSINK_FLAG_NO_REQUEST);
    // Only here does Output get a null frame, which lets the rate conversion send its last
    // repeats.
    if (taken == AVERROR_EOF && atEnd) return Output(nullptr);
    if (taken == AVERROR(EAGAIN) || taken == AVERROR_EOF) return true;
    if (taken < 0) {
      av_log(nullptr, AV_LOG_WARNING, "Error in av_buffersink_get_frame_flags(): %s\n",
             ErrorText(taken).c_str());
      return true;
    }
    encoder_.Context().sample_aspect_ratio = filtered_->sample_aspect_ratio;
    const bool going = Output(filtered_.get());
    // Output may have moved the picture to previous_, in which case this does nothing; otherwise
    // it releases the frame for the next call.
    av_frame_unref(filtered_.get());
    if (!going) return false;
  }
}

// The ffmpeg program's rate conversion of one filtered frame (null: the end of the stream).
bool VideoEncoder::Output(AVFrame* frame) {
  // Opens the encoder late because its size, format and colours come from the filtered frame. A
  // null frame with no open encoder leaves nothing to repeat.
  if (frame && !encoder_.IsOpen()) OpenEncoder(*frame);
  if (!encoder_.IsOpen()) return true;
  AVCodecContext& context = encoder_.Context();
  const AVRational filterTimeBase = av_buffersink_get_time_base(graph_.sink);

  // A frame without a time passes the libav "no time" value on to the rate conversion, as a
  // double.
  double time = static_cast<double>(AV_NOPTS_VALUE);
  if (frame && frame->pts != AV_NOPTS_VALUE) {
    time = EncoderTime(frame->pts, filterTimeBase.num, filterTimeBase.den, context.time_base.num,
                       context.time_base.den);
    frame->pts = av_rescale_q(frame->pts, filterTimeBase, context.time_base);
  }

  double duration = 0;
  const AVRational graphRate = av_buffersink_get_frame_rate(graph_.sink);
  if (graphRate.num > 0 && graphRate.den > 0) {
    // The frame's length in encoder ticks: a graph at 60 frames per second with a tick of 1/30
    // second gives 1 / (60 / 30) = 0.5.
    duration = 1 / (av_q2d(graphRate) * av_q2d(context.time_base));
  }
  if (source_.startTime != AV_NOPTS_VALUE && frameRate_.num) {
    // Caps the length at one output frame: a graph at 15 frames per second with output at 30 gives
    // 2 ticks, cut to 1.
    duration = std::min(duration, 1 / (av_q2d(frameRate_) * av_q2d(context.time_base)));
  }
  if (!settings_.filters && frame) {
    // Without filters the packet's own duration is the better measure: 40 ticks of 1/1000 second
    // at an encoder tick of 1/25 are 1 tick. A duration that rounds to 0 leaves the computed one
    // in place.
    const long frames = std::lrint(static_cast<float>(
        frame->pkt_duration * av_q2d(source_.timeBase) / av_q2d(context.time_base)));
    if (frames > 0) duration = static_cast<double>(frames);
  }

  const FrameRateSync::Plan plan = frame ? sync_.Next(time, duration) : sync_.Last();
  for (int64_t i = 0; i < plan.frames; ++i) {
    // The first plan.repeats pictures are the previous frame again, the rest the new one: 3 frames
    // with 2 repeats send old, old, new. Before any previous frame exists the new one stands in.
    AVFrame* picture = i < plan.repeats && previous_->buf[0] ? previous_.get() : frame;
    if (!picture) break;
    picture->pts = sync_.NextTime();
    picture->quality = context.global_quality;
    // Clears the picture type left by the decoder, which the encoder would otherwise take as a
    // demand for that type.
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    if (!encoder_.Encode(picture)) return false;
    sync_.Encoded();
  }
  // The frame is kept even when the plan sent it zero times, so later repeats show the newest
  // picture.
  av_frame_unref(previous_.get());
  if (frame) av_frame_move_ref(previous_.get(), frame);
  return true;
}

// The encoder's settings from the filtered frames, as the ffmpeg program makes them.
void VideoEncoder::OpenEncoder(const AVFrame& frame) {
  AVCodecContext& context = encoder_.Context();
  const AVCodec& codec = *context.codec;
  // A rate the user asked for wins over the graph's.
  AVRational rate = requestedFrameRate_.value_or(av_buffersink_get_frame_rate(graph_.sink));
  if (!rate.num) {
    rate = kFallbackFrameRate;
    av_log(nullptr, AV_LOG_WARNING,
           "No information about the input framerate is available. Falling back to a default "
           "value of 25fps for output stream #0:0. Use the -r option if you want a different "
           "framerate.\n");
  }
  // Some codecs allow only listed rates, so the nearest one is taken.
  if (codec.supported_framerates) {
    rate = codec.supported_framerates[av_find_nearest_q_idx(rate, codec.supported_framerates)];
  }
  if (codec.id == AV_CODEC_ID_MPEG4) {
    // Approximates a rate whose terms are too large; 30000/1001 already fits and stays as it is.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, kLargestMpeg4FrameRateTerm);
  }
  frameRate_ = rate;

  // One tick a frame: rate control reads the clock as the frame rate, and counts the bits that
  // are due by the frames' times on it.
  context.time_base = av_inv_q(rate);
  if (!(context.time_base.num && context.time_base.den)) {
    context.time_base = av_buffersink_get_time_base(graph_.sink);
  }
  // Size and format come from the sink, after any scaling or conversion, not from the decoded
  // frame.
  context.width = av_buffersink_get_w(graph_.sink);
  context.height = av_buffersink_get_h(graph_.sink);
  context.sample_aspect_ratio = stream_.sample_aspect_ratio =
      av_buffersink_get_sample_aspect_ratio(graph_.sink);
  context.pix_fmt = static_cast<AVPixelFormat>(av_buffersink_get_format(graph_.sink));
  context.color_range = frame.color_range;
  context.color_primaries = frame.color_primaries;
  context.color_trc = frame.color_trc;
  context.colorspace = frame.colorspace;
  context.chroma_sample_location = frame.chroma_location;
  context.framerate = rate;
  stream_.avg_frame_rate = rate;
  // Decided once from the first filtered frame; later frames do not change it.
  if (frame.interlaced_frame) {
    context.field_order = codec.id == AV_CODEC_ID_MJPEG
                              ? (frame.top_field_first ? AV_FIELD_TT : AV_FIELD_BB)
                              : (frame.top_field_first ? AV_FIELD_TB : AV_FIELD_BT);
  } else {
    context.field_order = AV_FIELD_PROGRESSIVE;
  }

  encoder_.DrainWithCopies(settings_.drainCopies);
  if (settings_.pass == 1) encoder_.WriteStatisticsTo(settings_.passLog);
  if (settings_.pass == 2) {
    passStatistics_ = PassStatistics(settings_.passLog);
    // The context keeps a bare pointer, so the text lives in a member that must stay unchanged
    // while the encoder runs.
    context.stats_in = passStatistics_.data();
  }
  // The progress counts frames at the rate they come: frames that keep their own times come as
  // often as the source's do on average.
  encoder_.Open(settings_.options, source_,
                settings_.keepTimestamps && !requestedFrameRate_ ? sourceRates_.average : rate,
                sync_.IsConstant());
}

}  // namespace zandrel::quorvex
