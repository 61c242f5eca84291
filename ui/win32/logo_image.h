#pragma once

#include <windows.h>

namespace zandrel {

// The window's logo: a PNG resource decoded into a bitmap with premultiplied alpha, drawn over
// the window's background colour.
class LogoImage {
 public:
  // An empty logo when the resource is missing or no readable PNG.
  LogoImage(HINSTANCE instance, int resourceId);
  ~LogoImage();
  LogoImage(const LogoImage&) = delete;
  LogoImage& operator=(const LogoImage&) = delete;

  SIZE Size() const { return size_; }
  // Fills the area with the button-face colour and blends the picture into it, stretched to it.
  void Draw(HDC dc, const RECT& area) const;

 private:
  HBITMAP bitmap_ = nullptr;
  SIZE size_{0, 0};
};

}  // namespace zandrel
