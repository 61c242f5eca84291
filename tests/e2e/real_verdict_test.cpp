#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "file_system.h"
#include "format_table.h"
#include "real_job.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

std::string RegexEscaped(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// A broken download: the second half of the source is missing. What can be read is converted,
// kept, and called what it is.
TEST(RealVerdictTest, ASourceCutAtHalfItsBytesGivesAKeptFileThatSaysTheSourceEndsEarly) {
  for (const int format : {0, 9}) {
    SCOPED_TRACE(kOutputFormats[format].caption);
    RealJob job;
    const std::string source = job.Clip("clip.rm", 8);
    fs::resize_file(PathFromText(source), fs::file_size(PathFromText(source)) / 2);
    job.Convert(source, format);

    const std::string output =
        job.out.Path() + "clip" + std::string(kOutputFormats[format].suffix);
    const std::regex expected("Success saving as \"" + RegexEscaped(output) +
                              "\"\\.\nThe source ends early: 0:0[2-6] of 0:08 could be read\\.");
    EXPECT_TRUE(std::regex_match(job.Verdict(), expected)) << job.Verdict();
    EXPECT_TRUE(FileExists(output));
    EXPECT_TRUE(ProbeMedia(output).video.has_value());
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

}  // namespace
}  // namespace zandrel::test
