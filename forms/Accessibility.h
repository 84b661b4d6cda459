// What assistive technology (a screen reader such as Orca) learns of a form and its controls,
// through Qt's accessibility interfaces:
//
//   control   role                        name
//   TForm     window                      its title; described by a label (DescribeByLabel)
//   TLabel    static text                 its caption
//   TEdit     editable text               the caption of the label that names it (NameByLabel)
//   TMemo     editable text, multi-line   a name of its own (QWidget::setAccessibleName)
//   TBitBtn   push button                 its caption without the "&" ("&Очистить": "Очистить")
//
// Labels are served by Qt's own interfaces, fields and output areas by Qt's own with a few
// answers replaced: a field has one run of text attributes over its whole text (Qt's answers
// an empty run at every offset, and a screen reader then drops the last character of what it
// reads), and an output area tells each character at the place it is drawn (Qt's puts every
// line of a plain text area at the place of the first, so that a review by lines reads them
// all as one).
//
// A glyph button draws its caption itself, and the Qt button never gets it as its text: Qt
// would make the character after the "&" a shortcut matched without regard to case, so that
// "о" would click where only "О" may. So a glyph button has an interface of ours: besides its
// name it offers the press action, with the keys that click it as that action's key binding
// ("Alt+Shift+О": a capital that is not Latin takes Shift), and says whether it is the Default
// button and whether it is held down. None of this changes a text, a key or a look.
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

// `control` is described by the caption of `label`: the window by its heading, which a screen
// reader then reads with the window's title.
void DescribeByLabel(QWidget& control, TLabel& label);

// Tells a screen reader `text` at once, without moving the focus: a notification of `control`
// (an empty child widget of its own, invisible, of role Notification) is named `text` and
// shown anew. WithdrawAnnouncement hides it again.
void Announce(QWidget& control, const QString& text);
void WithdrawAnnouncement(QWidget& control);

// The name a glyph button is announced by: its caption without the "&" that marks the
// accelerator, "&&" standing for one "&".
QString AccessibleCaption(const QString& caption);

}  // namespace forms
