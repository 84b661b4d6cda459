// The pixels of an icon, to tell whether two icons look the same.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace windows_test {

// An icon's pixels: colour and mask, each as 32-bit rows from the top.
struct IconPixels {
  LONG width = 0;
  LONG height = 0;
  std::vector<std::uint32_t> color;
  std::vector<std::uint32_t> mask;
  // Sizes count as well as pixels, so a 16x32 icon never equals a 32x16 one.
  bool operator==(const IconPixels&) const = default;
};

// A null bitmap gives an empty vector, as for the colour of a black-and-white icon.
inline std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, LONG width, LONG height) {
  std::vector<std::uint32_t> pixels;
  if (bitmap == nullptr) return pixels;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes GDI write the top row first; a positive one would start from the
  // bottom.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so 32x32 takes exactly 1024 elements.
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

inline std::optional<IconPixels> PixelsOf(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return std::nullopt;
  BITMAP shape{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof shape, &shape);
  IconPixels pixels;
  pixels.width = shape.bmWidth;
  // Without a colour bitmap the mask stacks two halves, AND above XOR: a 32x64 mask means a 32x32
  // icon.
  pixels.height = info.hbmColor != nullptr ? shape.bmHeight : shape.bmHeight / 2;
  pixels.color = BitmapPixels(info.hbmColor, pixels.width, pixels.height);
  pixels.mask = BitmapPixels(info.hbmMask, pixels.width, pixels.height);
  // GetIconInfo creates both bitmaps for its caller, so they are freed here once read; the icon
  // stays the caller's.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return pixels;
}

}  // namespace windows_test
