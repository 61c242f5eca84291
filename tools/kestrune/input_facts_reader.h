#pragma once

#include <optional>
#include <string>

#include "input_facts.h"

namespace zandrel::kestrune {

// Reads the input (a path) under the rules of every input, quietly, on FFmpeg's format library.
// Empty when the library or the file cannot be read: ffmpeg then says why.
std::optional<InputFacts> ReadInputFacts(const std::string& path);

}  // namespace zandrel::kestrune
