// The program's images, found by their resource names: the glyph strips "BBOK" and "BBNO"
// and the application icon "MAINICON". They are drawn for this program and kept as XPM text
// in res/, each also at twice its size for screens that scale by more than 1.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <string_view>

namespace forms {

// The bitmap named `name` exactly as drawn (a glyph strip keeps its transparent-colour
// pixels); a null pixmap when there is none of that name. At `scale` 2 it is the drawing at
// twice the size, with device pixel ratio 2, so that it covers the same logical size as the
// plain one; a null pixmap for any other scale.
QPixmap LoadBitmapResource(std::string_view name, int scale = 1);

// The icon named `name` with both of its drawings (32 and 64 pixels for "MAINICON"), so
// that every size asked for is made from the nearest drawing; a null icon when there is
// none of that name.
QIcon LoadIconResource(std::string_view name);

}  // namespace forms
