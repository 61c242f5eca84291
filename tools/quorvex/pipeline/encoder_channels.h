#pragma once

#include <optional>

#include "libav.h"

namespace zandrel::quorvex {

// The most channels the encoder takes, for an encoder that lists no channel layouts yet refuses
// more than some number when it is opened (libavcodec's WMA encoders: two). Empty when the
// encoder lists its layouts, or takes any number.
std::optional<int> MostChannelsOf(const AVCodec& encoder);

}  // namespace zandrel::quorvex
