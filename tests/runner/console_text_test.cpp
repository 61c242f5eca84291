/*
 * Feeds bytes to a console text decoder and checks the UTF-8 text each call returns. Valid
 * sequences pass unchanged, a sequence cut at the end of a call is held back until the next one,
 * and bytes that cannot form UTF-8 are read as Windows-1252. Steps of one case share a decoder, so
 * their order matters.
 */
#include "console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zandrel {
namespace {

constexpr char kBad[] = "\xEF\xBF\xBD";  // U+FFFD

// Each step feeds bytes to the same decoder and expects the text of that call.
struct DecodeCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> steps;
};

TEST(ConsoleTextDecoderTest, DecodesUtf8AcrossCallsAndOtherBytesAsWindows1252) {
  // In the broken prefix case, E2 82 gives no text at first. The "A" that follows cannot complete
  // it, so the held bytes come out as U+00E2 and U+201A, ahead of the "A".
  const DecodeCase cases[] = {
      {"ASCII and control characters", {{"a\tb\r\n\x01 z", "a\tb\r\n\x01 z"}}},
      {"valid sequences of every length",
       {{"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"}}},
      {"a replacement character in the input stays", {{kBad, kBad}}},
      {"two-byte sequence split", {{"ab\xC3", "ab"}, {"\xA9", "\xC3\xA9"}}},
      {"four-byte sequence split over three calls",
       {{"\xF0\x9F", ""}, {"\x98", ""}, {"\x80!", "\xF0\x9F\x98\x80!"}}},
      {"a Latin-1 copyright sign", {{"(\xA9 2008)", "(\xC2\xA9 2008)"}}},
      {"Latin-1 letters", {{"Caf\xE9 M\xFCller", "Caf\xC3\xA9 M\xC3\xBCller"}}},
      {"Windows-1252 quotes and euro", {{"\x93\x80\x94", "\xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x9D"}}},
      {"carried prefix broken by the next call",
       {{"\xE2\x82", ""},
        {"A",
         "\xC3\xA2\xE2\x80\x9A"
         "A"}}},
      {"stray continuation bytes", {{"a\x80\xBF!", "a\xE2\x82\xAC\xC2\xBF!"}}},
      {"C0 and C1 leads (overlong two-byte)", {{"\xC0\xAF", "\xC3\x80\xC2\xAF"}}},
      {"surrogate", {{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}}},
      {"bytes F5 to FF", {{"\xF5\xFF", "\xC3\xB5\xC3\xBF"}}},
      {"truncated sequences inside the text", {{"\xE2\x82-", "\xC3\xA2\xE2\x80\x9A-"}}},
  };
  for (const DecodeCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // A new decoder for each case keeps a prefix held back by one from reaching the next.
    ConsoleTextDecoder decoder;
    for (const auto& [bytes, text] : test_case.steps) EXPECT_EQ(decoder.Decode(bytes), text);
  }
}

TEST(ConsoleTextDecoderTest, ResetDropsACarriedPrefix) {
  ConsoleTextDecoder decoder;
  EXPECT_EQ(decoder.Decode("\xE2\x82"), "");
  // Without this call the two held bytes would come out as two characters before the "A".
  decoder.Reset();
  EXPECT_EQ(decoder.Decode("A"), "A");
}

}  // namespace
}  // namespace zandrel
