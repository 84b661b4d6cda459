#include "forms/Resources.h"

#include <array>

namespace {
#include "res/bbno.xpm"
#include "res/bbno_2x.xpm"
#include "res/bbok.xpm"
#include "res/bbok_2x.xpm"
#include "res/mainicon.xpm"
#include "res/mainicon_2x.xpm"
}  // namespace

namespace forms {

namespace {

struct ImageResource {
  std::string_view name;
  const char* const* xpm;    // as drawn
  const char* const* xpm2x;  // the same drawing at twice the size
};

constexpr std::array kImages{
    ImageResource{"BBOK", bbok_xpm, bbok_2x_xpm},
    ImageResource{"BBNO", bbno_xpm, bbno_2x_xpm},
    ImageResource{"MAINICON", mainicon_xpm, mainicon_2x_xpm},
};

const ImageResource* Find(std::string_view name) {
  for (const ImageResource& image : kImages) {
    if (image.name == name) return &image;
  }
  return nullptr;
}

}  // namespace

QPixmap LoadBitmapResource(std::string_view name, int scale) {
  const ImageResource* image = Find(name);
  if (image == nullptr || (scale != 1 && scale != 2)) return QPixmap();
  QPixmap pixmap(scale == 1 ? image->xpm : image->xpm2x);
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

QIcon LoadIconResource(std::string_view name) {
  QIcon icon;
  // Both drawings as sizes of one icon: the icon scales the nearest one to the size asked
  // for, and hands the window system both.
  for (const int scale : {1, 2}) {
    QPixmap image = LoadBitmapResource(name, scale);
    if (image.isNull()) return QIcon();
    image.setDevicePixelRatio(1);
    icon.addPixmap(image);
  }
  return icon;
}

}  // namespace forms
