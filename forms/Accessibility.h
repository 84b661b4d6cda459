// What assistive technology (a screen reader such as Orca) learns of a form and its controls,
// through Qt's accessibility interfaces:
//
//   control   role                        name
//   TForm     window                      its title
//   TLabel    static text                 its caption
//   TEdit     editable text               the caption of the label that names it (NameByLabel)
//   TMemo     editable text, multi-line   a name of its own (QWidget::setAccessibleName)
//   TBitBtn   push button                 its caption without the "&" ("&Очистить": "Очистить")
//
// Labels, fields and output areas are served by Qt's own interfaces. A glyph button draws its
// caption itself, and the Qt button never gets it as its text: Qt would make the character
// after the "&" a shortcut matched without regard to case, so that "о" would click where only
// "О" may. So a glyph button has an interface of ours: besides its name it offers the press
// action, with the accelerator as that action's key ("Alt+О"), and says whether it is the
// Default button and whether it is held down. None of this changes a text, a key or a look.
#pragma once

#include <QString>

class QWidget;

namespace forms {

class TLabel;

// Makes the interfaces of ours known to Qt; safe to call any number of times. A form calls it
// before it creates its controls, since Qt keeps the first interface it makes for a widget.
void InstallAccessibleInterfaces();

// `control` is named by the caption of `label` and "labelled by" it: the label becomes its
// buddy. This adds no key as long as the caption has no "&" (with one, Qt would make the
// character after it a shortcut that moves the focus to `control`).
void NameByLabel(QWidget& control, TLabel& label);

// The name a glyph button is announced by: its caption without the "&" that marks the
// accelerator, "&&" standing for one "&".
QString AccessibleCaption(const QString& caption);

}  // namespace forms
