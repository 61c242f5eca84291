#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zandrel::quorvex {

// Writes the start of each stream (its header's dwStart, in the stream's own units) into a
// finished AVI file, one value per stream in order. An AVI's packets carry no times, so a stream
// that begins later than another (the sound behind a B-frame encoder's delay) keeps its place
// only there, and libavformat's AVI muxer always writes 0. Returns false when the file is not
// an AVI with that many stream headers, or cannot be written.
bool WriteAviStreamStarts(const std::string& path, const std::vector<uint32_t>& starts);

}  // namespace zandrel::quorvex
