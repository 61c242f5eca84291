#include "legacy_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel::kestrune {
namespace {

struct RewriteCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> expected;  // after "-nostdin"
};

TEST(LegacyOptionsTest, RewritesOnlyWhatTodaysFfmpegRefuses) {
  const RewriteCase cases[] = {
      {"probe", {"-i", "/v/clip.rmvb"}, {"-i", "/v/clip.rmvb"}},
      {"MPEG-1 transcode",
       {"-i", "/t/c.mp4", "-y", "-vcodec", "mpeg1video", "-ar", "48000", "-b", "800k", "-acodec",
        "mp2", "/o/c.mpg"},
       {"-i", "/t/c.mp4", "-y", "-vcodec", "mpeg1video", "-ar", "48000", "-b:v", "800k", "-acodec",
        "mp2", "/o/c.mpg"}},
      {"PSP transcode",
       {"-i", "t.mp4", "-y", "-vcodec", "mpeg4", "-s", "480x272", "-acodec", "libfaac", "-ac", "2",
        "-ar", "48000", "-ab", "64", "-f", "psp", "o-psp.mp4"},
       {"-i", "t.mp4", "-y", "-vcodec", "mpeg4", "-s", "480x272", "-acodec", "aac", "-ac", "2",
        "-ar", "48000", "-b:a", "64k", "-f", "psp", "o-psp.mp4"}},
      {"3GP transcode",
       {"-i",   "t.mp4", "-y",      "-ar", "8000", "-ac", "1",  "-acodec", "libfaac", "-vcodec",
        "h263", "-s",    "176x144", "-r",  "12",   "-b",  "30", "-ab",     "12",      "o.3gp"},
       {"-i",   "t.mp4", "-y",      "-ar", "8000", "-ac",  "1",   "-acodec", "aac", "-vcodec",
        "h263", "-s",    "176x144", "-r",  "12",   "-b:v", "30k", "-b:a",    "12k", "o.3gp"}},
      {"copies pass",
       {"-i", "t", "-y", "-acodec", "copy", "o"},
       {"-i", "t", "-y", "-acodec", "copy", "o"}},
      {"bare bitrates from 1000 up are bit/s",
       {"-b", "999", "-b", "1000", "-ab", "64000", "-ab", "0"},
       {"-b:v", "999k", "-b:v", "1000", "-b:a", "64000", "-b:a", "0k"}},
      {"bitrates with a unit or no number stay",
       {"-b", "64k", "-ab", "1.5M", "-b", "-12", "-ab", "1e2", "-b", "99999999999"},
       {"-b:v", "64k", "-b:a", "1.5M", "-b:v", "-12", "-b:a", "1e2", "-b:v", "99999999999"}},
      {"only the acodec value libfaac changes",
       {"-vcodec", "libfaac", "-acodec", "libfaacx", "-metadata", "title=libfaac"},
       {"-vcodec", "libfaac", "-acodec", "libfaacx", "-metadata", "title=libfaac"}},
      {"an option's value is not read as an option",
       {"-metadata", "x", "-b", "-ab", "-acodec", "-b"},
       {"-metadata", "x", "-b:v", "-ab", "-acodec", "-b"}},
      {"an option at the end has no value to change", {"-i", "x", "-ab"}, {"-i", "x", "-ab"}},
      {"nothing at all", {}, {}},
  };
  for (const RewriteCase& c : cases) {
    std::vector<std::string> expected{"-nostdin"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(ModernFfmpegArguments(c.arguments), expected) << c.name;
  }
}

}  // namespace
}  // namespace zandrel::kestrune
