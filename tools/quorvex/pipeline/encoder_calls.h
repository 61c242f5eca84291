#pragma once

#include <functional>

#include "encode_settings.h"
#include "libav.h"

namespace zandrel::quorvex {

// Opens the encoder with the options, as the ffmpeg program opens it: its threads are
// CodecThreads unless the options say, and an option that the encoder does not take is an error.
// Throws EncodeFailure naming the output stream.
void OpenEncoder(AVCodecContext& context, const LibavOptions& options, int streamIndex);

// Encodes the frame (null: drains the encoder) and hands over each packet that comes out; the
// handler's false stops the handing over and is returned. Throws EncodeFailure.
bool EncodeFrame(AVCodecContext& context, const AVFrame* frame,
                 const std::function<bool(PacketPtr)>& onPacket);

}  // namespace zandrel::quorvex
