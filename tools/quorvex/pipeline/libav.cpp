/*
 * Hands out libav objects already owned, a failed allocation becoming an exception, and words the
 * core limit as a codec option.
 */
#include "libav.h"

#include <new>

#include "tool_cores.h"

namespace zandrel::quorvex {

PacketPtr NewPacket() {
  PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::bad_alloc();
  return packet;
}

std::string CodecThreads() {
  // With 4 of 8 cores allowed this gives "4"; with all 8, "auto".
  const int cores = CoresAllowed();
  return cores < MachineCores() ? std::to_string(cores) : "auto";
}

FramePtr NewFrame() {
  FramePtr frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  return frame;
}

}  // namespace zandrel::quorvex
