#include "caption_fitting.h"

namespace zandrel {
namespace {

constexpr std::wstring_view kEllipsis = L"...";

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The caption with only `kept` characters of its elidable part: a third from its start, the rest
// from its end.
class ElidedCaption {
 public:
  explicit ElidedCaption(std::wstring_view caption) : caption_(caption) {
    const std::size_t open = caption.find(L'"');
    const std::size_t close = caption.rfind(L'"');
    if (open != std::wstring_view::npos && close > open + 1) {
      begin_ = open + 1;
      end_ = close;
    } else {
      end_ = caption.size();
    }
  }

  std::size_t ElidableLength() const { return end_ - begin_; }

  std::wstring Keeping(std::size_t kept) const {
    std::size_t head = begin_ + kept / 3;
    std::size_t tail = end_ - (kept - kept / 3);
    // Never between the two halves of a character outside the basic plane.
    if (IsLowSurrogate(caption_[head])) --head;
    if (tail < caption_.size() && IsLowSurrogate(caption_[tail])) ++tail;
    std::wstring text(caption_.substr(0, head));
    text.append(kEllipsis).append(caption_.substr(tail));
    return text;
  }

 private:
  std::wstring_view caption_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace

std::wstring FitCaption(std::wstring_view caption, int width,
                        const std::function<int(std::wstring_view)>& textWidth) {
  if (textWidth(caption) <= width) return std::wstring(caption);
  const ElidedCaption elided(caption);
  // The most characters kept that still fit; a caption gets only narrower as fewer are kept.
  std::size_t fits = 0;
  std::size_t tooMany = elided.ElidableLength();
  while (tooMany - fits > 1) {
    const std::size_t kept = (fits + tooMany) / 2;
    if (textWidth(elided.Keeping(kept)) <= width) {
      fits = kept;
    } else {
      tooMany = kept;
    }
  }
  return elided.Keeping(fits);
}

}  // namespace zandrel
