/*
 * Decodes a PNG held in the module's resources into a 32-bit bitmap once, at construction, and
 * blends it over the button-face colour at each draw. If a step of loading fails, the constructor
 * returns early and the bitmap stays null; drawing then paints only the background.
 */
#include "logo_image.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "png_reader.h"

namespace zandrel {
namespace {

// The view points into the module's own memory, so nothing is freed here and it holds only while
// the module stays loaded. A missing resource gives an empty view.
std::string_view ResourceBytes(HINSTANCE instance, int resourceId) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(instance, found);
  if (loaded == nullptr) return {};
  return std::string_view(static_cast<const char*>(LockResource(loaded)),
                          SizeofResource(instance, found));
}

}  // namespace

LogoImage::LogoImage(HINSTANCE instance, int resourceId) {
  const std::optional<RgbaImage> image = ReadRgbaPng(ResourceBytes(instance, resourceId));
  if (!image) return;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(image->width);
  info.bmiHeader.biHeight = -static_cast<LONG>(image->height);  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr) return;

  // AlphaBlend takes blue, green, red, alpha, with the colours already multiplied by alpha.
  auto* out = static_cast<std::uint8_t*>(bits);
  // Rows of 32-bit pixels need no padding, so one index serves both buffers. Adding 127 rounds the
  // division to nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
    const unsigned alpha = image->pixels[i + 3];
    out[i + 0] = static_cast<std::uint8_t>((image->pixels[i + 2] * alpha + 127) / 255);
    out[i + 1] = static_cast<std::uint8_t>((image->pixels[i + 1] * alpha + 127) / 255);
    out[i + 2] = static_cast<std::uint8_t>((image->pixels[i + 0] * alpha + 127) / 255);
    out[i + 3] = static_cast<std::uint8_t>(alpha);
  }
  size_ = {static_cast<LONG>(image->width), static_cast<LONG>(image->height)};
}

LogoImage::~LogoImage() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void LogoImage::Draw(HDC dc, const RECT& area) const {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  if (bitmap_ == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(source, bitmap_);
  // A constant alpha of 255 leaves the blending to each pixel's own alpha.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Stretches the whole bitmap to the area, without keeping its proportions.
  AlphaBlend(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, 0, 0,
             size_.cx, size_.cy, blend);
  // The bitmap must leave the DC here, as DeleteObject fails on one that is still selected.
  SelectObject(source, previous);
  DeleteDC(source);
}

}  // namespace zandrel
