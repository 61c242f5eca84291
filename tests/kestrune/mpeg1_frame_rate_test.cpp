#include "mpeg1_frame_rate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zandrel::kestrune {
namespace {

TEST(Mpeg1FrameRateTest, ARateMpeg1DoesNotAllowBecomesTheLowestThatRepeatsEachFrameEvenly) {
  const struct {
    FrameRate source;
    std::optional<std::string> expected;
  } cases[] = {
      // RealVideo's rates of the web: each frame shown 2, 3, 4 or 2 times.
      {{15, 1}, "30"},
      {{12, 1}, "24"},
      {{10, 1}, "30"},
      {{15, 2}, "30"},
      {{15000, 1001}, "30000/1001"},
      {{25, 2}, "25"},
      {{5, 1}, "25"},
      {{8, 1}, "24"},
      // No whole multiple up to 30: the next rate up, dropping no frame.
      {{20, 1}, "24000/1001"},
      {{17, 1}, "24000/1001"},
      {{40, 1}, "50"},
      {{120, 1}, "60"},
      // Rates MPEG-1 allows stay, however the container rounds them.
      {{24000, 1001}, std::nullopt},
      {{24, 1}, std::nullopt},
      {{25, 1}, std::nullopt},
      {{2997, 100}, std::nullopt},
      {{30, 1}, std::nullopt},
      {{50, 1}, std::nullopt},
      {{60000, 1001}, std::nullopt},
      {{60, 1}, std::nullopt},
      // No rate known.
      {{0, 1}, std::nullopt},
      {{25, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source.num) + "/" + std::to_string(c.source.den));
    EXPECT_EQ(Mpeg1FrameRate(c.source), c.expected);
  }
}

}  // namespace
}  // namespace zandrel::kestrune
