// The decoders of the codecs that RealMedia files hold, on the FFmpeg libraries this build links
// (Debian's on Linux, the Windows media build's on Windows): quorvex decodes on them, kestrune
// reads its inputs on them, and the Windows ffmpeg.exe is built from the same configuration. Only
// RealVideo 1 and 2, AC-3 and RealAudio 14.4 can be made here; the others, which real .rmvb files
// hold, are opened by their codec id with the parameters a RealMedia file gives their streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encode_failure.h"
#include "libav.h"
#include "open_decoder.h"

namespace zandrel::quorvex {
namespace {

struct DecoderCase {
  AVCodecID codec;
  // Video: the frame size. Audio: the rate, channels and bytes a block.
  int width = 0;
  int height = 0;
  int sampleRate = 0;
  int channels = 0;
  int blockAlign = 0;
  std::vector<uint8_t> extradata;  // the codec's data from the stream's header
};

struct FormatFree {
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};

// A stream as the RealMedia demuxer makes it, of a context of its own.
AVStream& StreamOf(AVFormatContext& context, const DecoderCase& c) {
  AVStream* stream = avformat_new_stream(&context, nullptr);
  if (!stream) throw std::bad_alloc();
  AVCodecParameters& parameters = *stream->codecpar;
  parameters.codec_id = c.codec;
  parameters.codec_type = avcodec_get_type(c.codec);
  parameters.width = c.width;
  parameters.height = c.height;
  parameters.sample_rate = c.sampleRate;
  if (c.channels) av_channel_layout_default(&parameters.ch_layout, c.channels);
  parameters.block_align = c.blockAlign;
  if (!c.extradata.empty()) {
    parameters.extradata =
        static_cast<uint8_t*>(av_mallocz(c.extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!parameters.extradata) throw std::bad_alloc();
    std::copy(c.extradata.begin(), c.extradata.end(), parameters.extradata);
    parameters.extradata_size = static_cast<int>(c.extradata.size());
  }
  stream->time_base = {1, 1000};
  return *stream;
}

TEST(SourceDecodersTest, EveryCodecOfRealMediaFilesOpensByItsId) {
  const DecoderCase cases[] = {
      // RealVideo 1 and 2: the version in the header's second word.
      {AV_CODEC_ID_RV10, 176, 144, 0, 0, 0, {0, 0, 0, 0, 0x10, 0x00, 0x00, 0x00}},
      {AV_CODEC_ID_RV20, 176, 144, 0, 0, 0, {0, 0, 0, 0, 0x20, 0x10, 0x00, 0x00}},
      // RealVideo 3 and 4.
      {AV_CODEC_ID_RV30, 320, 240, 0, 0, 0, {0, 0, 0, 0, 0x30, 0x20, 0x00, 0x01}},
      {AV_CODEC_ID_RV40, 320, 240, 0, 0, 0, {0, 0, 0, 0, 0x40, 0x00, 0x80, 0x00}},
      // Cook, joint stereo: version, samples a frame (1024 a channel), subbands, 4 unknown bytes,
      // the first joint subband, the joint VLC's bits.
      {AV_CODEC_ID_COOK,
       0,
       0,
       44100,
       2,
       186,
       {0x01, 0x00, 0x00, 0x03, 0x08, 0x00, 0x00, 0x25, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x05}},
      // Sipro at 16 kbit/s: its mode from the block of 20 bytes.
      {AV_CODEC_ID_SIPR, 0, 0, 16000, 1, 20, {}},
      // ATRAC3, joint stereo: version 4, samples a frame, delay, coding mode.
      {AV_CODEC_ID_ATRAC3, 0, 0, 44100, 2, 384, {0, 0, 0, 4, 0x08, 0x00, 0x08, 0x8E, 0x00, 0x12}},
      {AV_CODEC_ID_RA_144, 0, 0, 8000, 1, 20, {}},
      {AV_CODEC_ID_RA_288, 0, 0, 8000, 1, 38, {}},
      // AAC-LC at 44100 Hz in stereo, as its configuration says.
      {AV_CODEC_ID_AAC, 0, 0, 44100, 2, 0, {0x12, 0x10}},
      {AV_CODEC_ID_AC3, 0, 0, 48000, 6, 0, {}},
  };
  for (const DecoderCase& c : cases) {
    SCOPED_TRACE(avcodec_get_name(c.codec));
    const std::unique_ptr<AVFormatContext, FormatFree> context(avformat_alloc_context());
    ASSERT_TRUE(context);
    const AVStream& stream = StreamOf(*context, c);
    try {
      const CodecContextPtr decoder = OpenDecoder(stream);
      EXPECT_EQ(decoder->codec_id, c.codec);
      EXPECT_TRUE(avcodec_is_open(decoder.get()));
    } catch (const EncodeFailure& failure) {
      ADD_FAILURE() << failure.what();
    }
  }
}

}  // namespace
}  // namespace zandrel::quorvex
