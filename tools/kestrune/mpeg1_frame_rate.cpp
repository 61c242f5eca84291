#include "mpeg1_frame_rate.h"

#include <cmath>

namespace zandrel::kestrune {
namespace {

struct Mpeg1Rate {
  FrameRate rate;
  const char* text;
};

// In rising order.
constexpr Mpeg1Rate kMpeg1Rates[] = {
    {{24000, 1001}, "24000/1001"}, {{24, 1}, "24"}, {{25, 1}, "25"},
    {{30000, 1001}, "30000/1001"}, {{30, 1}, "30"}, {{50, 1}, "50"},
    {{60000, 1001}, "60000/1001"}, {{60, 1}, "60"},
};
// The highest rate that a source's frames are repeated up to: film and television pictures,
// which every MPEG-1 player shows; 50 and 60 are field rates, that many players do not.
constexpr double kHighestRepeatRate = 30;
// Rates this close are the same (a container's time base rounds them); 29.97 and 30 are not.
constexpr double kSameRate = 1e-4;

double Value(FrameRate rate) { return static_cast<double>(rate.num) / rate.den; }

bool Same(double a, double b) { return std::abs(a - b) <= kSameRate * b; }

}  // namespace

std::optional<std::string> Mpeg1FrameRate(FrameRate source) {
  if (source.num <= 0 || source.den <= 0) return std::nullopt;
  const double rate = Value(source);
  for (const Mpeg1Rate& allowed : kMpeg1Rates) {
    if (Same(Value(allowed.rate), rate)) return std::nullopt;
  }
  for (const Mpeg1Rate& allowed : kMpeg1Rates) {
    const double target = Value(allowed.rate);
    if (target > kHighestRepeatRate) break;
    const double times = target / rate;
    if (times >= 1 && Same(std::round(times), times)) return allowed.text;
  }
  for (const Mpeg1Rate& allowed : kMpeg1Rates) {
    if (Value(allowed.rate) > rate) return allowed.text;
  }
  return std::end(kMpeg1Rates)[-1].text;
}

}  // namespace zandrel::kestrune
