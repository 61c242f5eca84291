#include "caption_fitting.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "path_rules.h"
#include "progress_caption.h"

namespace zandrel {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// What of a part that gives way is kept: of its characters a third from its start and the rest
// from its end, or whole words from its end.
enum class Kept { kBothEnds, kWordsAtEnd };

// A text of which one part, [begin, end) in bytes, gives way to an ellipsis.
class Elision {
 public:
  Elision(std::string_view text, std::size_t begin, std::size_t end, Kept kept)
      : text_(text), kept_(kept) {
    for (std::size_t at = begin; at < end; ++at) {
      const bool starts = kept == Kept::kBothEnds ? StartsCharacter(text[at])
                                                   : at == begin || text[at - 1] == ' ';
      if (starts) starts_.push_back(at);
    }
    starts_.push_back(end);
  }

  // The text with `count` of the part's characters (or words) kept, the others replaced by the
  // ellipsis.
  std::string Keeping(std::size_t count) const {
    const std::size_t units = starts_.size() - 1;
    const std::size_t head = kept_ == Kept::kBothEnds ? count / 3 : 0;
    const std::size_t tail = count - head;
    std::string text(text_.substr(0, starts_[head]));
    text.append(kEllipsis).append(text_.substr(starts_[units - tail]));
    return text;
  }

  // With none of the part kept, the text fits.
  bool CanFit(int width, const TextWidth& textWidth) const {
    return textWidth(Keeping(0)) <= width;
  }

  // The most of the part kept that fits, for a text that does not fit whole; with none kept when
  // even that does not fit.
  std::string Widest(int width, const TextWidth& textWidth) const {
    std::size_t fits = 0;
    std::size_t tooMany = starts_.size() - 1;
    while (tooMany - fits > 1) {
      const std::size_t count = (fits + tooMany) / 2;
      if (textWidth(Keeping(count)) <= width) {
        fits = count;
      } else {
        tooMany = count;
      }
    }
    return Keeping(fits);
  }

 private:
  std::string_view text_;
  Kept kept_;
  std::vector<std::size_t>
      starts_;  // where each character or word of the part starts, then its end
};

// The quoted path of a caption: its opening and closing quote, and where its name starts.
struct QuotedPath {
  std::size_t open = 0;
  std::size_t close = 0;
  std::size_t name = 0;
};

// Nothing is quoted, or only an empty path.
std::optional<QuotedPath> FindQuotedPath(std::string_view caption) {
  const std::size_t open = caption.find('"');
  const std::size_t close = caption.rfind('"');
  if (open == std::string_view::npos || close <= open + 1) return std::nullopt;
  std::size_t name = close;
  while (name > open + 1 && !IsPathDelimiter(caption[name - 1])) --name;
  return QuotedPath{open, close, name};
}

}  // namespace

std::string FitCaption(std::string_view caption, int width, const TextWidth& textWidth) {
  if (textWidth(caption) <= width) return std::string(caption);
  std::string text(caption);
  if (std::optional<QuotedPath> path = FindQuotedPath(text)) {
    // The folders, but for the delimiter before the name.
    if (path->name > path->open + 2) {
      const Elision folders(text, path->open + 1, path->name - 1, Kept::kBothEnds);
      if (folders.CanFit(width, textWidth)) return folders.Widest(width, textWidth);
      text = folders.Keeping(0);
      path = FindQuotedPath(text);
    }
    if (path->open > 0) {
      const Elision before(text, 0, path->open, Kept::kWordsAtEnd);
      if (before.CanFit(width, textWidth)) return before.Widest(width, textWidth);
      text = before.Keeping(0);
      path = FindQuotedPath(text);
    }
    if (const std::size_t size = text.find(kExpectedSizeMark, path->close);
        size != std::string::npos) {
      text.erase(size);
      if (textWidth(text) <= width) return text;
    }
    const Elision name(text, path->name, path->close, Kept::kBothEnds);
    if (path->close > path->name + 1 && name.CanFit(width, textWidth)) {
      return name.Widest(width, textWidth);
    }
  }
  return Elision(caption, 0, caption.size(), Kept::kBothEnds).Widest(width, textWidth);
}

}  // namespace zandrel
