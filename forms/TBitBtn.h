// Push button with a glyph at the left and the caption at the right, 4 pixels apart, the pair
// centred on the face. Its kind stands for a bundle of settings.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

#include <array>
#include <string>
#include <string_view>

#include "forms/TControl.h"

namespace forms {

enum class TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};

// What a modal form returns; the values of the standard buttons.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                              mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8;

class TBitBtn : public QAbstractButton, public TControl {
 public:
  explicit TBitBtn(QWidget* parent);
  QWidget* Widget() override { return this; }
  // Its own settings: "Caption", "Kind" ("bkOK", "bkNo", ...) and "OnClick" (a handler name,
  // found through `methods`; a name without a handler is a fault of the layout).
  void ApplyProperty(const Property& property, const MethodLookup& methods) override;

  // "&" marks the accelerator: it is not drawn and underlines the character after it ("&&"
  // draws one "&"). It is not made a Qt shortcut: keys are the window's business.
  void SetCaption(std::string_view caption);
  std::string Caption() const;
  // The character after the caption's single "&", or a null character when it has none.
  QChar Accelerator() const;

  // Sets, in this order, Default, Cancel, the caption, ModalResult and the glyph of `kind`
  // (a strip of NumGlyphs 2), unless `kind` is the current one; bkCustom changes nothing
  // but the kind. While the form is being built a kind gives its caption only to a button
  // without one; at any other time it always replaces the caption.
  void SetKind(TBitBtnKind kind);
  TBitBtnKind Kind() const { return kind_; }

  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  // The glyph strip as drawn: NumGlyphs images side by side, the first for the enabled
  // button, the second for the disabled one. `largeStrip`, when given, is the same strip
  // drawn at twice the size (device pixel ratio 2): screens that scale by more than 1 show
  // it in place of an enlargement of the strip.
  const QPixmap& Glyph() const { return glyph_; }
  int NumGlyphs() const { return numGlyphs_; }
  void SetGlyph(const QPixmap& strip, int numGlyphs, const QPixmap& largeStrip = QPixmap());
  // The image the face shows (0: enabled, 1: disabled): its pixels in the colour of the
  // first image's bottom-left pixel are transparent. Null without a glyph.
  const QPixmap& FaceImage(int index) const { return faceImages_[index]; }

  // The active button is the one that Enter clicks and that draws the frame around its face
  // (and the focus rectangle when it has the focus). The form's keyboard decides which one it
  // is from the moment the form is built and whenever the focus moves; until then none is.
  bool Active() const { return active_; }
  void SetActive(bool active);

  TNotifyEvent OnClick;

  // A click, however it came: copies ModalResult into the form's, then runs OnClick under
  // the error guard.
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  QString caption_;
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
  QPixmap glyph_;
  int numGlyphs_ = 1;
  std::array<QPixmap, 2> faceImages_;
  std::array<QPixmap, 2> largeFaceImages_;  // from the large strip; null without one
  bool active_ = false;
};

}  // namespace forms
