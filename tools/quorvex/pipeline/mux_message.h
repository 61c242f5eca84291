#pragma once

#include "bounded_queue.h"
#include "libav.h"

namespace zandrel::quorvex {

// What an encoder's thread tells the muxer's, about one stream of the output.
struct MuxMessage {
  enum class Kind {
    kOpened,  // the encoder is open and the stream's parameters are set
    kPacket,  // an encoded packet
    kEnded,   // no more packets come
  };
  Kind kind = Kind::kPacket;
  int stream = 0;
  PacketPtr packet;            // kPacket, timed in the encoder's time base
  AVRational timeBase{0, 1};   // kOpened: the encoder's time base
  AVRational frameRate{0, 1};  // kOpened: the video encoder's frames per second
  bool constantRate = false;   // kOpened: each packet lasts one frame
};

using MuxQueue = BoundedQueue<MuxMessage>;

}  // namespace zandrel::quorvex
