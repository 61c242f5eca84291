/*
 * Checks the small readers that turn the tools' printed text into numbers, times and fields. They
 * report failure in different ways, which callers must know: PosFrom and the number readers give
 * zero, while ExtractField and ReadTimeOfDayMs give std::nullopt. The last test repeats two
 * readings under a locale with a decimal comma.
 */
#include "text_readings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace zandrel {
namespace {

TEST(TextReadings, TrimRemovesControlCharactersAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t\r\n 00:01:23.45\r\n"), "00:01:23.45");
  // The length is passed explicitly, and the blank between the letters must survive.
  EXPECT_EQ(Trim(std::string("\x01 a b \x1f", 7)), "a b");
  EXPECT_EQ(Trim("\xC3\xA9"), "\xC3\xA9");  // bytes of a letter are not blanks
  EXPECT_EQ(Trim("   "), "");
}

// Positions count from 1, which leaves 0 free to mean "not found". A start of 0 finds nothing
// either.
TEST(TextReadings, PosFromSearchesFromTheStartPosition) {
  EXPECT_EQ(PosFrom(",", "a,b,c", 1), 2u);
  EXPECT_EQ(PosFrom(",", "a,b,c", 3), 4u);
  EXPECT_EQ(PosFrom(",", "a,b,c", 5), 0u);
  EXPECT_EQ(PosFrom(",", "a,b,c", 0), 0u);
  EXPECT_EQ(PosFrom("%) ", "5%) x", 1), 2u);
}

TEST(TextReadings, ExtractFieldNeedsBothMarkersInOrder) {
  EXPECT_EQ(ExtractField("  Duration: 00:01:23.45, start", "Duration:", ","), "00:01:23.45");
  EXPECT_EQ(ExtractField("a, Duration: 1:00", "Duration:", ","), std::nullopt);  // "," only before
  EXPECT_EQ(ExtractField("no marker, here", "Duration:", ","), std::nullopt);
  EXPECT_EQ(ExtractField("Duration:,", "Duration:", ","), "");
  // The end marker is searched from the start marker's own position on.
  EXPECT_EQ(ExtractField("x=1 time=2 y=", "time=", "="), "");
}

struct WholeNumberCase {
  const char* text;
  int expected;
};

// Blanks are allowed in front but not behind, and "$", "x" and "0X" introduce hex: $1F is 16 + 15
// = 31. A value beyond the range of int gives 0, so a caller can't tell a real "0" from a failure.
TEST(TextReadings, ReadWholeNumberTakesDecimalAndHexOrGivesZero) {
  const WholeNumberCase cases[] = {
      {"512", 512},      {"  +42", 42},
      {"-5", -5},        {"$1F", 31},
      {"x10", 16},       {"0X10", 16},
      {"0", 0},          {"12.5", 0},
      {"N/A", 0},        {"", 0},
      {"512 ", 0},       {"2147483647", 2147483647},
      {"2147483648", 0}, {"-2147483648", -2147483647 - 1},
      {"$", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.expected) << c.text;
}

struct DecimalCase {
  const char* text;
  double expected;
};

// Unlike whole numbers, decimals may have blanks on both sides. An exponent without digits or a
// lone dot spoils the whole text; no leading part is kept.
TEST(TextReadings, ReadDecimalNumberTakesOneDotAndAnExponent) {
  const DecimalCase cases[] = {
      {"41.5", 41.5},   {" 90.0 ", 90.0}, {"-1.25", -1.25}, {"+2", 2.0},  {"1e2", 100.0},
      {"2.5E-1", 0.25}, {".5", 0.5},      {"5.", 5.0},      {"1,5", 0.0}, {"1.2.3", 0.0},
      {"1 000", 0.0},   {"N/A", 0.0},     {"", 0.0},        {"1e", 0.0},  {".", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadDecimalNumber(c.text), c.expected) << c.text;
}

struct TimeCase {
  const char* text;
  std::optional<std::uint32_t> expectedMs;
};

// The digits after the dot are a count of milliseconds, not a decimal fraction: .45 adds 45, so
// 00:01:23.45 is 83 * 1000 + 45 = 83045, and .1000 is out of range. Fields fill from the left, so
// "2" is two hours and "1:05" is 65 minutes.
TEST(TextReadings, ReadTimeOfDayMsReadsClockFieldsOrNothing) {
  const TimeCase cases[] = {
      {"00:01:23.45", 83045},
      {"1:30:00.00", 5400000},
      {"23:59:59.999", 86399999},
      {"00:00:00.40", 40},
      {"2", 7200000},
      {"1:05", 3900000},
      {"1 : 05 : 07", 3907000},
      {"24:00:00.00", std::nullopt},
      {"00:60:00", std::nullopt},
      {"00:00:60", std::nullopt},
      {"00:00:01.1000", std::nullopt},
      {"N/A", std::nullopt},
      {"", std::nullopt},
      {"00:00:01,5", std::nullopt},
      {"-00:00:01.00", std::nullopt},
      {"00:00:01.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTimeOfDayMs(c.text), c.expectedMs) << c.text;
  EXPECT_EQ(SecondOfTheDay(83045), 83u);
}

TEST(TextReadings, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
  const std::pair<long double, long long> cases[] = {
      {2.5L, 2}, {3.5L, 4},   {0.5L, 0},   {0.4L, 0},
      {1.5L, 2}, {50.6L, 51}, {-2.5L, -2}, {108.4L, 108},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(RoundHalfEven(value), expected) << static_cast<double>(value);
  }
}

// The tools print "." and ":" whatever the user's regional settings say.
TEST(TextReadings, ReadingsIgnoreARegionalCommaDecimalSeparator) {
  const char* const previous = std::setlocale(LC_ALL, nullptr);
  // Copied because later calls of setlocale may overwrite the string it returned.
  const std::string saved = previous ? previous : "C";
  // A failed setlocale changes nothing, so the skip may leave without restoring.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_DOUBLE_EQ(ReadDecimalNumber("41.5"), 41.5);
  EXPECT_EQ(ReadTimeOfDayMs("00:01:23.45"), 83045u);
  // The locale belongs to the whole process and would reach later tests. The checks above are
  // EXPECT, not ASSERT, so a failure still gets here.
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace zandrel
