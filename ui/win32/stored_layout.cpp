/*
 * Takes the rectangles out of a DIALOGEX template's bytes and lays out an existing dialog by them
 * in scaled pixels. ReadStoredLayout steps through the fields in their stored order with a
 * TemplateReader, whose failure flag is never cleared, so one check at the end covers all reads.
 * ApplyStoredLayout then sizes the dialog's frame and places the controls by id.
 */
#include "stored_layout.h"

#include <cstdint>
#include <cstring>

namespace zandrel {
namespace {

constexpr int kDesignPixelsPerInch = 96;
constexpr std::uint16_t kExtendedSignature = 0xFFFF;

// Walks the template's bytes; every read past the end marks the reader as failed.
class TemplateReader {
 public:
  explicit TemplateReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

  bool Failed() const { return failed_; }

  template <typename T>
  T Read() {
    T value{};
    // A read past the end gives zero and leaves the offset where it was.
    if (offset_ + sizeof(T) > bytes_.size()) {
      failed_ = true;
      return value;
    }
    // Copied bytewise, because the span promises no alignment for T.
    std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
    offset_ += sizeof(T);
    return value;
  }

  void Skip(std::size_t count) {
    if (offset_ + count > bytes_.size()) failed_ = true;
    offset_ += count;
  }

  // A text of NUL-ended UTF-16 units.
  void SkipText() {
    // A failed read also gives zero, so a text without its NUL ends the loop at the end of the
    // bytes.
    while (!failed_ && Read<std::uint16_t>() != 0) {
    }
  }

  // The "sz_Or_Ord" field: nothing (0), an ordinal (0xFFFF and one unit) or a text.
  void SkipTextOrOrdinal() {
    const std::uint16_t first = Read<std::uint16_t>();
    if (first == 0xFFFF) {
      Skip(sizeof(std::uint16_t));
    } else if (first != 0) {
      // The first unit is already consumed, so only the rest of the text is skipped.
      SkipText();
    }
  }

  // Rounds up to a multiple of four, counted from the template's start: 5 becomes 8, and 8 stays.
  void AlignToDword() { offset_ = (offset_ + 3) & ~std::size_t{3}; }

 private:
  std::span<const std::byte> bytes_;
  std::size_t offset_ = 0;
  bool failed_ = false;
};

StoredRect ReadRect(TemplateReader& reader) {
  StoredRect rect;
  rect.x = reader.Read<std::int16_t>();
  rect.y = reader.Read<std::int16_t>();
  rect.width = reader.Read<std::int16_t>();
  rect.height = reader.Read<std::int16_t>();
  return rect;
}

int Scaled(int pixels, int pixelsPerInch) {
  // MulDiv rounds to the nearest: 75 pixels at 120 per inch are 93.75 and become 94.
  return MulDiv(pixels, pixelsPerInch, kDesignPixelsPerInch);
}

}  // namespace

std::optional<StoredLayout> ReadStoredLayout(std::span<const std::byte> dialogTemplate) {
  TemplateReader reader(dialogTemplate);
  reader.Read<std::uint16_t>();  // version
  // Bytes too short to hold the signature read as zero and are turned away here too.
  if (reader.Read<std::uint16_t>() != kExtendedSignature) return std::nullopt;
  reader.Skip(2 * sizeof(std::uint32_t));  // help id, extended style
  const auto style = reader.Read<std::uint32_t>();
  const std::uint16_t count = reader.Read<std::uint16_t>();
  StoredLayout layout;
  layout.client = ReadRect(reader);
  reader.SkipTextOrOrdinal();  // menu
  reader.SkipTextOrOrdinal();  // window class
  reader.SkipText();           // caption
  // The font fields are stored only when the style asks for a font; a wrong step here would shift
  // all later reads.
  if (style & (DS_SETFONT | DS_SHELLFONT)) {
    reader.Skip(2 * sizeof(std::uint16_t) + 2);  // point size, weight, italic, character set
    reader.SkipText();                           // typeface
  }
  // Stops at the first failure, so a large count over few bytes does not run on.
  for (std::uint16_t i = 0; i < count && !reader.Failed(); ++i) {
    // Each control starts on a four-byte boundary, while the texts and data before it can end
    // anywhere.
    reader.AlignToDword();
    reader.Skip(3 * sizeof(std::uint32_t));  // help id, extended style, style
    const StoredRect rect = ReadRect(reader);
    const auto id = static_cast<int>(reader.Read<std::uint32_t>());
    reader.SkipTextOrOrdinal();                 // window class
    reader.SkipTextOrOrdinal();                 // caption
    reader.Skip(reader.Read<std::uint16_t>());  // creation data
    layout.controls.emplace_back(id, rect);
  }
  // Also drops a last control that was added from incomplete bytes.
  if (reader.Failed()) return std::nullopt;
  return layout;
}

void ApplyStoredLayout(HWND dialog, const StoredLayout& layout, int pixelsPerInch) {
  RECT frame{0, 0, Scaled(layout.client.width, pixelsPerInch),
             Scaled(layout.client.height, pixelsPerInch)};
  // Grows the client rectangle by the borders and title, which can make left and top negative;
  // hence the differences below.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const auto& [id, rect] : layout.controls) {
    // Positions are relative to the client area, and keeping the z-order keeps the tab order.
    SetWindowPos(GetDlgItem(dialog, id), nullptr, Scaled(rect.x, pixelsPerInch),
                 Scaled(rect.y, pixelsPerInch), Scaled(rect.width, pixelsPerInch),
                 Scaled(rect.height, pixelsPerInch), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace zandrel
