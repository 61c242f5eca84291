#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "format_table.h"
#include "media_report.h"

namespace zandrel {

// What a conversion is expected to write, in bytes: the output, and for a two-step format the
// intermediate file in the job's folder (0 for a one-step format).
struct SizeEstimate {
  std::uint64_t outputBytes = 0;
  std::uint64_t intermediateBytes = 0;
};

// The sizes from the format's rates over the source's length, its sound counted only when the
// source has some, plus what the containers add. `sourceKbps` is the probe's bitrate of the
// source as the job keeps it (empty when the probe found none: the line's default then). Nothing
// when the probe found no length.
std::optional<SizeEstimate> EstimateSizes(const OutputFormat& format, const MediaReport& source,
                                          const std::string& sourceKbps);

enum class SizeRounding { kNearest, kUp, kDown };

// A size as the program writes it, in units of 1000: "640 KB", "2.6 MB", "480 MB", "1.2 GB"
// (one decimal below 10 of a unit).
std::string SizeText(std::uint64_t bytes, SizeRounding rounding = SizeRounding::kNearest);

}  // namespace zandrel
