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

TEST(ConsoleTextDecoderTest, DecodesUtf8AcrossCalls) {
  const std::string bad = kBad;
  const DecodeCase cases[] = {
      {"ASCII and control characters", {{"a\tb\r\n\x01 z", "a\tb\r\n\x01 z"}}},
      {"valid sequences of every length",
       {{"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"}}},
      {"a replacement character in the input stays", {{kBad, kBad}}},
      {"two-byte sequence split", {{"ab\xC3", "ab"}, {"\xA9", "\xC3\xA9"}}},
      {"four-byte sequence split over three calls",
       {{"\xF0\x9F", ""}, {"\x98", ""}, {"\x80!", "\xF0\x9F\x98\x80!"}}},
      {"carried prefix broken by the next call", {{"\xE2\x82", ""}, {"A", bad + "A"}}},
      {"stray continuation bytes", {{"a\x80\xBF!", "a" + bad + bad + "!"}}},
      {"C0 and C1 leads (overlong two-byte)", {{"\xC0\xAF\xC1\xBF", bad + bad + bad + bad}}},
      {"overlong three-byte form", {{"\xE0\x80\xAF", bad + bad + bad}}},
      {"surrogate", {{"\xED\xA0\x80", bad + bad + bad}}},
      {"above U+10FFFF", {{"\xF4\x90\x80\x80", bad + bad + bad + bad}}},
      {"bytes F5 to FF", {{"\xF5\xF8\xFF", bad + bad + bad}}},
      {"truncated sequences inside the text", {{"\xE2\x82-\xF0\x9F\x98!", bad + "-" + bad + "!"}}},
  };
  for (const DecodeCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    ConsoleTextDecoder decoder;
    for (const auto& [bytes, text] : test_case.steps) EXPECT_EQ(decoder.Decode(bytes), text);
  }
}

TEST(ConsoleTextDecoderTest, ResetDropsACarriedPrefix) {
  ConsoleTextDecoder decoder;
  EXPECT_EQ(decoder.Decode("\xE2\x82"), "");
  decoder.Reset();
  EXPECT_EQ(decoder.Decode("A"), "A");
}

}  // namespace
}  // namespace zandrel
