/*
 * Trusts the encoder's own layout list first and falls back to its codec id without one.
 */
#include "encoder_channels.h"

namespace zandrel::quorvex {

std::optional<int> MostChannelsOf(const AVCodec& encoder) {
  if (encoder.ch_layouts) return std::nullopt;
  switch (encoder.id) {
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace zandrel::quorvex
