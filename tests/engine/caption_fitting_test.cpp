#include "caption_fitting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zandrel {
namespace {

// One unit per character, two for the wide ones of Chinese and Japanese (U+3000 to U+9FFF).
int Columns(std::string_view text) {
  int width = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;
    width += byte >= 0xE3 && byte <= 0xE9 ? 2 : 1;
  }
  return width;
}

bool IsWholeUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

const std::string kName = "Long movie 長い.mp4";
const std::string kAfter = "\" ... (step 1) 42%, 1:05 left";
const std::string kCaption =
    "Progress: File 4 of 4, output \"/home/anna/Videos/holidays/" + kName + kAfter;

TEST(FitCaption, GivesWayFoldersFirstThenTheWordsBeforeThePathThenTheMiddleOfTheName) {
  const struct {
    int width;
    std::string fitted;
  } cases[] = {
      {106, kCaption},
      {500, kCaption},
      {90, "Progress: File 4 of 4, output \"/ho…lidays/" + kName + kAfter},
      {72, "…File 4 of 4, output \"…/" + kName + kAfter},
      {71, "…4 of 4, output \"…/" + kName + kAfter},
      {59, "…output \"…/" + kName + kAfter},
      {52, "…\"…/" + kName + kAfter},
      {51, "…\"…/Long …vie 長い.mp4" + kAfter},
      {40, "…\"…/Lo….mp4" + kAfter},
      // Not even the text after the path and an ellipsis for the name: the whole middle goes.
      {35, "…\"…/…4" + kAfter},
      {34, "…\"…/…" + kAfter},
      {33, "Progress: …step 1) 42%, 1:05 left"},
      {2, "…t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(FitCaption(kCaption, c.width, Columns), c.fitted);
  }
}

// The captions that lost their file's name: a place in a queue before the path, wide
// characters in the name, the step, the times and the expected size after it.
TEST(FitCaption, KeepsTheNameWholeWheneverItFitsWithTheTextAfterThePath) {
  for (const std::string& caption :
       {kCaption,
        std::string(
            "Progress: File 4 of 4, output \"/home/anna/Видео/Long movie.mov\" ... (step 2) "
            "7%, 0:03 elapsed"),
        std::string("Progress: output \"/home/Long movie 長い.mp4\" ... 42%, paused"),
        std::string("Progress: File 2 of 3, output \"/media/usb/archive/Long movie 長い.mp4\" ... "
                    "42%, 1:05 left, about 48 MB")}) {
    const std::size_t nameStart = caption.rfind('/') + 1;
    const std::string nameAndAfter = caption.substr(nameStart);
    for (int width = Columns("…\"…/" + nameAndAfter); width <= Columns(caption); ++width) {
      SCOPED_TRACE(caption + " in " + std::to_string(width));
      const std::string fitted = FitCaption(caption, width, Columns);
      EXPECT_LE(Columns(fitted), width);
      EXPECT_TRUE(fitted.ends_with("/" + nameAndAfter)) << fitted;
    }
  }
}

// Where the name and all after it do not fit, the expected size goes before the name gives way.
TEST(FitCaption, TheExpectedSizeGivesWayBeforeTheName) {
  const std::string times = "\" ... 42%, 1:05 left";
  const std::string caption =
      "Progress: File 2 of 3, output \"/media/usb/archive/" + kName + times + ", about 48 MB";
  const std::string withoutSize = "…\"…/" + kName + times;
  for (int width = Columns(withoutSize); width < Columns("…\"…/" + kName) + Columns(times) + 13;
       ++width) {
    SCOPED_TRACE(width);
    EXPECT_EQ(FitCaption(caption, width, Columns), withoutSize);
  }
  EXPECT_EQ(FitCaption(caption, Columns(withoutSize) - 1, Columns),
            "…\"…/Long …vie 長い.mp4" + times);
}

TEST(FitCaption, KeepsCharactersWholeAndFillsTheWidthWhenNothingIsQuoted) {
  const std::string caption = "File 2 of 7: 長い 🎬 caption without any quoted path at all";
  for (int width = 1; width < Columns(caption); ++width) {
    SCOPED_TRACE(width);
    const std::string fitted = FitCaption(caption, width, Columns);
    EXPECT_TRUE(IsWholeUtf8(fitted)) << fitted;
    EXPECT_LE(Columns(fitted), width);
    EXPECT_GE(Columns(fitted), width - 1) << fitted;  // a wide character may leave one unit
    EXPECT_NE(fitted.find("…"), std::string::npos);
    if (width > 3) {
      EXPECT_EQ(fitted.back(), 'l');
    }
  }
}

}  // namespace
}  // namespace zandrel
