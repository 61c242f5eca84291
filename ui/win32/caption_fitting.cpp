#include "caption_fitting.h"

namespace zandrel {
namespace {

constexpr std::wstring_view kEllipsis = L"...";

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A caption of which only `kept` characters of one part remain: a third from the part's start,
// the rest from its end.
class ElidedCaption {
 public:
  ElidedCaption(std::wstring_view caption, std::size_t begin, std::size_t end)
      : caption_(caption), begin_(begin), end_(end) {}

  std::size_t PartLength() const { return end_ - begin_; }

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

  // The most characters kept that still fit; a caption gets only narrower as fewer are kept.
  std::wstring Widest(int width, const std::function<int(std::wstring_view)>& textWidth) const {
    std::size_t fits = 0;
    std::size_t tooMany = PartLength();
    while (tooMany - fits > 1) {
      const std::size_t kept = (fits + tooMany) / 2;
      if (textWidth(Keeping(kept)) <= width) {
        fits = kept;
      } else {
        tooMany = kept;
      }
    }
    return Keeping(fits);
  }

 private:
  std::wstring_view caption_;
  std::size_t begin_;
  std::size_t end_;
};

}  // namespace

std::wstring FitCaption(std::wstring_view caption, int width,
                        const std::function<int(std::wstring_view)>& textWidth) {
  if (textWidth(caption) <= width) return std::wstring(caption);
  const std::size_t open = caption.find(L'"');
  const std::size_t close = caption.rfind(L'"');
  if (open != std::wstring_view::npos && close > open + 1) {
    // The folder part gives way first: the file's own name stays whole while it can.
    const std::size_t nameStart = caption.find_last_of(L"\\/:", close) + 1;
    if (nameStart > open + 1 && nameStart <= close) {
      const ElidedCaption folder(caption, open + 1, nameStart);
      if (textWidth(folder.Keeping(0)) <= width) return folder.Widest(width, textWidth);
    }
    const ElidedCaption path(caption, open + 1, close);
    if (textWidth(path.Keeping(0)) <= width) return path.Widest(width, textWidth);
  }
  return ElidedCaption(caption, 0, caption.size()).Widest(width, textWidth);
}

}  // namespace zandrel
