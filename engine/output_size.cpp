#include "output_size.h"

#include <array>
#include <string_view>

#include "text_readings.h"

namespace zandrel {
namespace {

// What a container adds to its streams (headers, index, packet framing): MPEG-1's program
// stream, the most of them, adds 3% at these rates.
constexpr double kContainerShare = 0.03;

std::uint64_t BytesOf(const StreamRates& rates, const MediaReport& source, int sourceKbps,
                      double seconds) {
  const int video = rates.videoKbps == kSourceKbps ? sourceKbps : rates.videoKbps;
  const int audio = source.audio ? rates.audioKbps : 0;
  const double bits = static_cast<double>(video + audio) * 1000 * seconds;
  return static_cast<std::uint64_t>(bits / 8 * (1 + kContainerShare));
}

struct Unit {
  std::uint64_t bytes;
  std::string_view name;
};
constexpr std::array kUnits{Unit{1'000, "KB"}, Unit{1'000'000, "MB"}, Unit{1'000'000'000, "GB"}};

// How many `unit`s `bytes` make, rounded as asked.
std::uint64_t Rounded(std::uint64_t bytes, std::uint64_t unit, SizeRounding rounding) {
  switch (rounding) {
    case SizeRounding::kUp:
      return (bytes + unit - 1) / unit;
    case SizeRounding::kDown:
      return bytes / unit;
    case SizeRounding::kNearest:
      break;
  }
  return (bytes + unit / 2) / unit;
}

}  // namespace

std::optional<SizeEstimate> EstimateSizes(const OutputFormat& format, const MediaReport& source,
                                          const std::string& sourceKbps) {
  if (!source.seconds) return std::nullopt;
  const int kbps = ReadWholeNumber(sourceKbps.empty() ? std::string(format.defaultBitrate)
                                                      : sourceKbps);
  SizeEstimate estimate;
  estimate.outputBytes = BytesOf(format.rates, source, kbps, *source.seconds);
  if (IsTwoStep(format)) {
    estimate.intermediateBytes = BytesOf(kIntermediateRates, source, kbps, *source.seconds);
  }
  return estimate;
}

std::string SizeText(std::uint64_t bytes, SizeRounding rounding) {
  // The smallest unit that takes fewer than 1000 of them, in tenths below 10.
  for (const Unit& unit : kUnits) {
    const std::string name(unit.name);
    const std::uint64_t tenths = Rounded(bytes, unit.bytes / 10, rounding);
    if (tenths < 100) {
      return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + name;
    }
    const std::uint64_t whole = Rounded(bytes, unit.bytes, rounding);
    if (whole < 1000 || &unit == &kUnits.back()) return std::to_string(whole) + " " + name;
  }
  return {};
}

}  // namespace zandrel
