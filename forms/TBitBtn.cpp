#include "forms/TBitBtn.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionButton>

#include <stdexcept>
#include <string>
#include <variant>

#include "forms/QtText.h"
#include "forms/Resources.h"
#include "forms/TApplication.h"
#include "forms/TForm.h"

namespace forms {

namespace {

// The bundle of settings that a kind stands for.
struct KindSettings {
  TBitBtnKind kind;
  std::string_view name;  // as stored
  bool isDefault;
  bool cancel;
  std::string_view caption;  // empty: the kind gives no caption
  TModalResult modalResult;
  std::string_view glyph;  // resource name; empty: no glyph
};

constexpr KindSettings kKinds[] = {
    {TBitBtnKind::bkCustom, "bkCustom", false, false, "", mrNone, ""},
    {TBitBtnKind::bkOK, "bkOK", true, false, "OK", mrOk, "BBOK"},
    {TBitBtnKind::bkCancel, "bkCancel", false, true, "Cancel", mrCancel, ""},
    {TBitBtnKind::bkHelp, "bkHelp", false, false, "&Help", mrNone, ""},
    {TBitBtnKind::bkYes, "bkYes", true, false, "&Yes", mrYes, ""},
    {TBitBtnKind::bkNo, "bkNo", false, true, "&No", mrNo, "BBNO"},
    {TBitBtnKind::bkClose, "bkClose", false, false, "&Close", mrNone, ""},
    {TBitBtnKind::bkAbort, "bkAbort", false, false, "Abort", mrAbort, ""},
    {TBitBtnKind::bkRetry, "bkRetry", false, false, "&Retry", mrRetry, ""},
    {TBitBtnKind::bkIgnore, "bkIgnore", false, false, "&Ignore", mrIgnore, ""},
    {TBitBtnKind::bkAll, "bkAll", false, false, "&All", mrAll, ""},
};

const KindSettings& SettingsOf(TBitBtnKind kind) {
  for (const KindSettings& settings : kKinds) {
    if (settings.kind == kind) return settings;
  }
  throw std::invalid_argument("TBitBtn: unknown kind");
}

const KindSettings& SettingsNamed(std::string_view name) {
  for (const KindSettings& settings : kKinds) {
    if (settings.name == name) return settings;
  }
  throw std::invalid_argument("TBitBtn: unknown Kind " + std::string(name));
}

// Glyph and caption stand this far apart on the face.
constexpr int kSpacing = 4;
// The focus rectangle lies this far inside the button's edge.
constexpr int kFocusInset = 4;

// The images of a glyph strip as the face shows them (enabled, disabled): the colour of the
// first image's bottom-left pixel is the background of every image and is see-through. Each
// keeps the strip's device pixel ratio.
std::array<QPixmap, 2> FaceImagesOf(const QPixmap& strip, int numGlyphs) {
  std::array<QPixmap, 2> images;
  if (strip.isNull()) return images;
  const int width = strip.width() / numGlyphs;
  const int height = strip.height();
  const QColor transparent = strip.toImage().pixelColor(0, height - 1);
  for (int index = 0; index < static_cast<int>(images.size()); ++index) {
    // A strip of one image shows that image when disabled too.
    const int column = index < numGlyphs ? index : 0;
    QPixmap image = strip.copy(column * width, 0, width, height);
    image.setMask(QBitmap::fromImage(
        image.toImage().createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
    image.setDevicePixelRatio(strip.devicePixelRatio());
    images[index] = image;
  }
  return images;
}

}  // namespace

TBitBtn::TBitBtn(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void TBitBtn::ApplyProperty(const Property& property, const MethodLookup& methods) {
  if (ApplyCommonProperty(property)) return;
  if (property.name == "Caption") {
    SetCaption(StoredText(property));
  } else if (property.name == "Kind") {
    SetKind(SettingsNamed(StoredText(property)).kind);
  } else if (property.name == "OnClick") {
    const std::string_view handlerName = StoredText(property);
    TNotifyEvent handler = methods ? methods(handlerName) : TNotifyEvent();
    if (!handler) throw std::invalid_argument("TBitBtn: no handler " + std::string(handlerName));
    OnClick = std::move(handler);
  } else {
    throw UnknownProperty("TBitBtn", property);
  }
}

void TBitBtn::SetCaption(std::string_view caption) {
  caption_ = FromUtf8(caption);
  update();
}

std::string TBitBtn::Caption() const {
  return caption_.toStdString();
}

QChar TBitBtn::Accelerator() const {
  for (qsizetype i = 0; i + 1 < caption_.size(); ++i) {
    if (caption_[i] != u'&') continue;
    if (caption_[i + 1] != u'&') return caption_[i + 1];
    ++i;  // "&&" stands for one "&" and marks nothing
  }
  return {};
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  if (kind == TBitBtnKind::bkCustom) return;
  const KindSettings& settings = SettingsOf(kind);
  SetDefault(settings.isDefault);
  SetCancel(settings.cancel);
  const TForm* form = FormOf(this);
  const bool loading = form != nullptr && form->Loading();
  if (!settings.caption.empty() && (!loading || caption_.isEmpty())) {
    SetCaption(settings.caption);
  }
  SetModalResult(settings.modalResult);
  if (settings.glyph.empty()) {
    SetGlyph(QPixmap(), 2);
  } else {
    SetGlyph(LoadBitmapResource(settings.glyph), 2, LoadBitmapResource(settings.glyph, 2));
  }
}

void TBitBtn::SetDefault(bool on) {
  if (default_ == on) return;
  default_ = on;
  update();
}

void TBitBtn::SetGlyph(const QPixmap& strip, int numGlyphs, const QPixmap& largeStrip) {
  glyph_ = strip;
  numGlyphs_ = numGlyphs < 1 ? 1 : numGlyphs;
  faceImages_ = FaceImagesOf(strip, numGlyphs_);
  largeFaceImages_ = FaceImagesOf(largeStrip, numGlyphs_);
  update();
}

void TBitBtn::SetActive(bool active) {
  // Every change of focus in the window sets it; only a change of the face is painted.
  if (active_ == active) return;
  active_ = active;
  update();
}

void TBitBtn::Click() {
  TForm* form = FormOf(this);
  if (form != nullptr) form->SetModalResult(modalResult_);
  if (OnClick) Guarded([this] { OnClick(this); });
}

void TBitBtn::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const bool active = Active();
  const QColor frameColour = palette().color(QPalette::WindowText);

  // The raised panel; the style's own focus and default-button marks are left out, since
  // the frame and the focus rectangle below are ours.
  QStyleOptionButton panel;
  panel.initFrom(this);
  panel.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
  panel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  panel.features = QStyleOptionButton::None;
  if (active) {
    painter.setPen(frameColour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    panel.rect = rect().adjusted(1, 1, -1, -1);
  }
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, &painter, this);

  // Glyph and caption, centred as a pair; held down, one pixel right and down.
  // A screen that scales by more than 1 shows the large drawing where there is one.
  const int imageIndex = isEnabled() ? 0 : 1;
  const bool large =
      painter.device()->devicePixelRatioF() > 1 && !largeFaceImages_[imageIndex].isNull();
  const QPixmap& image = large ? largeFaceImages_[imageIndex] : faceImages_[imageIndex];
  const QSize imageSize = image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
  const QFontMetrics metrics(font());
  const QSize captionSize = caption_.isEmpty()
                                ? QSize(0, 0)
                                : metrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption_);
  const int gap = !image.isNull() && !caption_.isEmpty() ? kSpacing : 0;
  const int contentWidth = imageSize.width() + gap + captionSize.width();
  const int shift = isDown() ? 1 : 0;
  int x = (width() - contentWidth) / 2 + shift;
  if (!image.isNull()) {
    // Pixel for pixel at a scale of 1 or 2; in between the large drawing is shrunk smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          image.devicePixelRatio() > painter.device()->devicePixelRatioF());
    painter.drawPixmap(QRect(QPoint(x, (height() - imageSize.height()) / 2 + shift), imageSize),
                       image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    x += imageSize.width() + gap;
  }
  if (!caption_.isEmpty()) {
    const QRect captionRect(QPoint(x, (height() - captionSize.height()) / 2 + shift), captionSize);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(captionRect, Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft,
                     caption_);
  }

  if (active && hasFocus()) {
    QPen dotted(frameColour, 0);
    dotted.setStyle(Qt::CustomDashLine);
    dotted.setDashPattern({1, 1});
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
  }
}

}  // namespace forms
