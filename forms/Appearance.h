// The stored names of colours and fonts and what stands in for them on this system.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <string_view>

#include "forms/Layout.h"

class QWidget;

namespace forms {

// The face that stands in for a stored face name: the stored face where the system has it;
// where it lacks "MS Sans Serif", the metric-compatible "Liberation Sans" takes its place;
// other names are used as they are.
QString StandInFace(std::string_view storedFace);

// The colour a stored system-colour name stands for ("clBtnFace", "clWindow", ...) in the
// application's palette; throws std::invalid_argument for a name it does not know.
QColor StoredColor(std::string_view name);

// Gives `widget`'s palette, in every colour group, the colour of a stored system-colour name in
// `role`; throws std::invalid_argument for a name it does not know.
void SetStoredColor(QWidget& widget, QPalette::ColorRole role, std::string_view colorName);

// Which widget a stored font belongs to: the form's own font keeps its size in points on every
// screen; a control's own font is kept in pixels, and the scaling at creation multiplies it.
enum class FontOwner { kForm, kControl };

// Applies one of the settings "Font.Name", "Font.Height", "Font.Charset", "Font.Style" to
// `font`; false for any other setting. "Font.Color" is a palette matter left to the caller.
bool ApplyFontProperty(QFont& font, const Property& property, FontOwner owner);

}  // namespace forms
