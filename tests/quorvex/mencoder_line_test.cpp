/*
 * Checks that an option list splits into names with optional values, and that a whole command line
 * is read into its fields.
 */
#include "mencoder_line.h"

#include <gtest/gtest.h>

#include "suboptions.h"

namespace zandrel::quorvex {
namespace {

TEST(SuboptionsTest, SplitsNamesAndValuesInOrder) {
  // A name without "=" has no value, while "last_pred=" has an empty one. Only the first "="
  // divides, and empty pieces between colons vanish.
  const std::vector<Suboption> expected{{"vcodec", "mpeg4"},
                                        {"trell", std::nullopt},
                                        {"o", "a=b"},
                                        {"last_pred", ""},
                                        {"mv0", std::nullopt}};
  EXPECT_EQ(SplitSuboptions("vcodec=mpeg4:trell::o=a=b:last_pred=:mv0:"), expected);
  EXPECT_TRUE(SplitSuboptions("").empty());
}

TEST(MencoderLineTest, ReadsOptionsAnywhereAddingUpListsAndKeepingTheLastValue) {
  const MencoderLine line = ParseMencoderLine(
      {"-ovc", "lavc", "-stereo", "0", "-lavcopts", "vcodec=wmv2", "src.rm", "-noskip", "-ovc",
       "xvid", "-lavcopts", "vbitrate=300:trell", "-srate", "22050"});
  // The "0" after -stereo is that option's value, so the first free word is src.rm.
  EXPECT_EQ(line.source, "src.rm");
  EXPECT_EQ(line.output, "test.avi");  // MEncoder's name when no -o is given
  EXPECT_EQ(line.videoEncoder, "xvid");
  EXPECT_EQ(
      line.lavcOptions,
      (std::vector<Suboption>{{"vcodec", "wmv2"}, {"vbitrate", "300"}, {"trell", std::nullopt}}));
  EXPECT_EQ(line.sampleRate, "22050");
  EXPECT_TRUE(line.noSkip);
  EXPECT_FALSE(line.forceIndex);
  EXPECT_FALSE(line.audioEncoder.has_value());
}

}  // namespace
}  // namespace zandrel::quorvex
