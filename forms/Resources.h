// The program's images, found by their resource names: the glyph strips "BBOK" and "BBNO"
// and the application icon "MAINICON". They are drawn for this program and kept as XPM text
// in res/.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <string_view>

namespace forms {

// The bitmap named `name` exactly as drawn (a glyph strip keeps its transparent-colour
// pixels); a null pixmap when there is none of that name.
QPixmap LoadBitmapResource(std::string_view name);

// The icon named `name`; a null icon when there is none of that name.
QIcon LoadIconResource(std::string_view name);

}  // namespace forms
