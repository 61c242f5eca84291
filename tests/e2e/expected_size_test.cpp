#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "file_system.h"
#include "format_table.h"
#include "real_job.h"

namespace zandrel::test {
namespace {

// How far the size a real conversion makes may lie from the job's estimate, on the quality
// table's 10-second clip, whose pictures take the lines' bitrates. The low rates (FLV, PSP, 3GP)
// overshoot most over a short clip, WMV by its encoder's own rate control.
constexpr double kFactor = 1.35;

enum class Bound {
  kWithinFactor,
  // The estimate is an upper bound only: Xvid's first pass names no bitrate (its figure is that
  // of a 640x360 clip; smaller pictures take less), and LAME's average bitrate spends less on
  // this clip's sound, a beep in silence.
  kAtMost,
};

struct SizeCase {
  int format;
  Bound bound = Bound::kWithinFactor;
};

const SizeCase kCases[] = {{0}, {1}, {2}, {3, Bound::kAtMost}, {4}, {5},
                           {6}, {7}, {8}, {9}, {10}, {11, Bound::kAtMost}};

// Checks the size made against the estimate, and keeps the figures in the test's record
// (--gtest_output=xml) under `what`.
void ExpectNear(std::uint64_t made, std::uint64_t expected, Bound bound, const std::string& what) {
  const double ratio = static_cast<double>(made) / static_cast<double>(expected);
  std::ostringstream measured;
  measured << made << " bytes made, " << expected << " expected, ratio " << ratio;
  ::testing::Test::RecordProperty(what, measured.str());
  EXPECT_LE(ratio, bound == Bound::kAtMost ? 1.0 : kFactor) << measured.str();
  if (bound == Bound::kWithinFactor) EXPECT_GE(ratio, 1 / kFactor) << measured.str();
}

TEST(ExpectedSizeTest, TheEstimateLiesNearWhatARealConversionMakes) {
  const TempFolder media;
  const std::string source = media.Path() + "clip.rm";
  WriteFlashAndBeepClip(source, ClipRecipe{});
  for (const SizeCase& c : kCases) {
    const OutputFormat& format = kOutputFormats[c.format];
    SCOPED_TRACE(format.caption);
    RealJob job;
    std::uint64_t intermediate = 0;
    job.onMessages = [&] {
      const JobFields& fields = job.job.Fields();
      if (fields.FStep == stTranscode && intermediate == 0 && FileExists(fields.FTempFile)) {
        intermediate = FileSizeOf(fields.FTempFile);
      }
    };
    job.Convert(source, c.format);
    const std::string output = job.out.Path() + "clip" + std::string(format.suffix);
    ASSERT_TRUE(FileExists(output)) << job.Verdict();
    ASSERT_TRUE(job.host.expectedSize);

    const std::string name(format.consoleName);
    ExpectNear(FileSizeOf(output), job.host.expectedSize->outputBytes, c.bound, name);
    if (IsTwoStep(format)) {
      ExpectNear(intermediate, job.host.expectedSize->intermediateBytes, Bound::kWithinFactor,
                 name + " intermediate");
    }
  }
}

}  // namespace
}  // namespace zandrel::test
