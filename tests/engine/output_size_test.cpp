#include "output_size.h"

#include <gtest/gtest.h>

#include "format_table.h"

namespace zandrel::test {
namespace {

MediaReport Source(std::optional<double> seconds, bool audio = true) {
  MediaReport report;
  report.opened = true;
  report.seconds = seconds;
  report.video = true;
  report.audio = audio;
  return report;
}

std::uint64_t OutputBytes(FormatId format, const MediaReport& source, const std::string& kbps) {
  return EstimateSizes(Format(format), source, kbps).value().outputBytes;
}

TEST(EstimateSizes, NeedsTheSourcesLengthAndGrowsWithIt) {
  EXPECT_FALSE(EstimateSizes(Format(FormatId::kMp4), Source(std::nullopt), "512"));
  for (const OutputFormat& format : kOutputFormats) {
    SCOPED_TRACE(format.caption);
    const SizeEstimate ten = EstimateSizes(format, Source(10), "512").value();
    const SizeEstimate hour = EstimateSizes(format, Source(3600), "512").value();
    EXPECT_GT(ten.outputBytes, 0u);
    EXPECT_NEAR(static_cast<double>(hour.outputBytes) / ten.outputBytes, 360, 0.01);
    // Only a two-step format writes an intermediate file, and it is the same for all of them.
    EXPECT_EQ(ten.intermediateBytes > 0, IsTwoStep(format));
    if (IsTwoStep(format)) {
      EXPECT_EQ(ten.intermediateBytes,
                EstimateSizes(Format(FormatId::kMov), Source(10), "512")->intermediateBytes);
    }
  }
}

TEST(EstimateSizes, TakesTheSourcesBitrateWhereTheLineDoesAndItsSoundOnlyWhenItHasSome) {
  for (const FormatId format : {FormatId::kMpeg1, FormatId::kH264}) {
    SCOPED_TRACE(Format(format).caption);
    EXPECT_GT(OutputBytes(format, Source(60), "1500"), OutputBytes(format, Source(60), "500"));
    // No bitrate from the probe: the line's default, as its command line takes it.
    EXPECT_EQ(OutputBytes(format, Source(60), ""),
              OutputBytes(format, Source(60), std::string(Format(format).defaultBitrate)));
  }
  EXPECT_EQ(OutputBytes(FormatId::kMp4, Source(60), "1500"),
            OutputBytes(FormatId::kMp4, Source(60), "500"))
      << "MP4 names no bitrate of the source's";
  for (const FormatId format : {FormatId::kMp4, FormatId::kFlv, FormatId::k3gp}) {
    SCOPED_TRACE(Format(format).caption);
    EXPECT_LT(OutputBytes(format, Source(60, false), "500"),
              OutputBytes(format, Source(60), "500"));
  }
}

TEST(SizeText, WritesFewerThanAThousandOfTheSmallestUnitThatTakesThem) {
  const struct {
    std::uint64_t bytes;
    SizeRounding rounding;
    const char* text;
  } cases[] = {
      {640'000, SizeRounding::kNearest, "640 KB"},
      {2'550'000, SizeRounding::kUp, "2.6 MB"},
      {2'550'000, SizeRounding::kDown, "2.5 MB"},
      {2'500'001, SizeRounding::kUp, "2.6 MB"},
      {9'960'000, SizeRounding::kNearest, "10 MB"},
      {47'600'000, SizeRounding::kNearest, "48 MB"},
      {480'000'000, SizeRounding::kDown, "480 MB"},
      // Rounded up to a thousand of one unit: one of the next.
      {999'999, SizeRounding::kUp, "1.0 MB"},
      {999'999, SizeRounding::kDown, "999 KB"},
      {1'234'000'000, SizeRounding::kNearest, "1.2 GB"},
      {4'300'000'000'000, SizeRounding::kNearest, "4300 GB"},
      {300, SizeRounding::kNearest, "0.3 KB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(SizeText(c.bytes, c.rounding), c.text);
  }
}

}  // namespace
}  // namespace zandrel::test
