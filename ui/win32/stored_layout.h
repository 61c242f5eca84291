#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <vector>

namespace zandrel {

struct StoredRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The numbers a DIALOGEX template stores: the client area's size and each control's rectangle,
// by control id, in the order the template creates the controls.
struct StoredLayout {
  StoredRect client;
  std::vector<std::pair<int, StoredRect>> controls;
};

// Reads the rectangles of a DIALOGEX template; nothing when the bytes are no such template.
std::optional<StoredLayout> ReadStoredLayout(std::span<const std::byte> dialogTemplate);

// Sizes the dialog's client area and places its controls from a layout whose numbers are pixels
// at 96 pixels per inch, scaled to the given pixels per inch.
void ApplyStoredLayout(HWND dialog, const StoredLayout& layout, int pixelsPerInch);

}  // namespace zandrel
