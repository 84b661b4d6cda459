#include "forms/Resources.h"

#include <array>

namespace {
#include "res/bbno.xpm"
#include "res/bbok.xpm"
#include "res/mainicon.xpm"
}  // namespace

namespace forms {

namespace {

struct ImageResource {
  std::string_view name;
  const char* const* xpm;
};

constexpr std::array kImages{
    ImageResource{"BBOK", bbok_xpm},
    ImageResource{"BBNO", bbno_xpm},
    ImageResource{"MAINICON", mainicon_xpm},
};

const char* const* FindXpm(std::string_view name) {
  for (const ImageResource& image : kImages) {
    if (image.name == name) return image.xpm;
  }
  return nullptr;
}

}  // namespace

QPixmap LoadBitmapResource(std::string_view name) {
  const char* const* xpm = FindXpm(name);
  return xpm == nullptr ? QPixmap() : QPixmap(xpm);
}

QIcon LoadIconResource(std::string_view name) {
  const QPixmap image = LoadBitmapResource(name);
  return image.isNull() ? QIcon() : QIcon(image);
}

}  // namespace forms
