#include "forms/Appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <array>
#include <utility>

#include "forms/QtText.h"

namespace forms {

namespace {

// A stored font height is the character height in pixels on the 96 dpi screen the layout was
// made for, as a negative number; 72 points make an inch.
constexpr double kLayoutPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

struct SystemColor {
  std::string_view name;
  QPalette::ColorRole role;
};

constexpr std::array kSystemColors = {
    SystemColor{"clBtnFace", QPalette::Button},
    SystemColor{"clBtnText", QPalette::ButtonText},
    SystemColor{"clWindow", QPalette::Base},
    SystemColor{"clWindowText", QPalette::WindowText},
    SystemColor{"clHighlight", QPalette::Highlight},
    SystemColor{"clHighlightText", QPalette::HighlightedText},
    SystemColor{"clWindowFrame", QPalette::Shadow},
};

struct FontStyle {
  std::string_view name;
  // A pointer to the QFont setter, so that one loop can clear or set whichever styles the table
  // lists.
  void (QFont::*set)(bool);
};

constexpr std::array kFontStyles = {
    FontStyle{"fsBold", &QFont::setBold},
    FontStyle{"fsItalic", &QFont::setItalic},
    FontStyle{"fsUnderline", &QFont::setUnderline},
    FontStyle{"fsStrikeOut", &QFont::setStrikeOut},
};

void SetFontName(QFont& font, const Property& property, FontOwner /*owner*/) {
  font.setFamily(StandInFace(StoredText(property)));
}

void SetFontHeight(QFont& font, const Property& property, FontOwner owner) {
  // Negative: the character height; the positive cell heights are not used in our layouts.
  const int pixels = StoredInt(property) < 0 ? -StoredInt(property) : StoredInt(property);
  if (owner == FontOwner::kForm) {
    // A stored -11 becomes 11 pixels, then 11 * 72 / 96 = 8.25 points; the floating-point setter
    // keeps the fraction.
    font.setPointSizeF(pixels * kPointsPerInch / kLayoutPixelsPerInch);
  } else {
    font.setPixelSize(pixels);
  }
}

// Leaves the font untouched; an accepted charset still counts as applied, so ApplyFontProperty
// returns true for it.
void CheckFontCharset(QFont& /*font*/, const Property& property, FontOwner /*owner*/) {
  // Texts are Unicode here; every stored character set reads the same.
  if (StoredText(property) != "DEFAULT_CHARSET") throw UnknownProperty("TFont", property);
}

void SetFontStyle(QFont& font, const Property& property, FontOwner /*owner*/) {
  // The stored set replaces the font's styles: without this clearing, a font that came in bold
  // would stay bold under an empty set.
  for (const FontStyle& style : kFontStyles) (font.*style.set)(false);
  for (std::string_view styleName : StoredTexts(property)) {
    bool known = false;
    for (const FontStyle& style : kFontStyles) {
      // The assignment passes true to the setter and records the match in one go.
      if (style.name == styleName) (font.*style.set)(known = true);
    }
    if (!known) throw UnknownProperty("TFont", property);
  }
}

struct FontSetting {
  std::string_view name;
  void (*apply)(QFont& font, const Property& property, FontOwner owner);
};

constexpr std::array kFontSettings = {
    FontSetting{"Font.Name", &SetFontName},
    FontSetting{"Font.Height", &SetFontHeight},
    FontSetting{"Font.Charset", &CheckFontCharset},
    FontSetting{"Font.Style", &SetFontStyle},
};

}  // namespace

QString StandInFace(std::string_view storedFace) {
  const QString face = FromUtf8(storedFace);
  // Asked of the families the system really has: a family that the font configuration only
  // maps to another face does not count as there.
  if (storedFace == "MS Sans Serif" && !QFontDatabase::families().contains(face)) {
    return QStringLiteral("Liberation Sans");
  }
  return face;
}

QColor StoredColor(std::string_view name) {
  for (const SystemColor& color : kSystemColors) {
    // Looked up at the time of the call, so a colour handed out earlier does not follow a later
    // palette change.
    if (color.name == name) return QApplication::palette().color(QPalette::Active, color.role);
  }
  throw std::invalid_argument("unknown stored colour " + std::string(name));
}

void SetStoredColor(QWidget& widget, QPalette::ColorRole role, std::string_view colorName) {
  QPalette palette = widget.palette();
  // Works on a copy: the other roles keep their colours, and if StoredColor throws, the widget is
  // unchanged.
  palette.setColor(role, StoredColor(colorName));
  widget.setPalette(palette);
}

bool ApplyFontProperty(QFont& font, const Property& property, FontOwner owner) {
  for (const FontSetting& setting : kFontSettings) {
    if (setting.name == property.name) {
      setting.apply(font, property, owner);
      return true;
    }
  }
  // Only an unmatched name gets here; a bad value under a known name leaves as the setter's
  // exception.
  return false;
}

}  // namespace forms
