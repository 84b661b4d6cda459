#include "forms/TForm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "forms/Appearance.h"
#include "forms/FormKeyboard.h"
#include "forms/TApplication.h"
#include "forms/TEdit.h"
#include "forms/TLabel.h"
#include "forms/TMemo.h"

namespace forms {

namespace {

struct ControlClass {
  std::string_view name;
  TControl* (*create)(QWidget* parent);
};

template <typename Control>
TControl* Create(QWidget* parent) {
  return new Control(parent);
}

constexpr std::array kControlClasses = {
    ControlClass{"TLabel", &Create<TLabel>},
    ControlClass{"TEdit", &Create<TEdit>},
    ControlClass{"TMemo", &Create<TMemo>},
    ControlClass{"TBitBtn", &Create<TBitBtn>},
};

// A value times the scaling ratio, rounded to the nearest whole number, halves away from zero.
int Scale(int value, int multiplier, int divisor) {
  return static_cast<int>(std::lround(static_cast<double>(value) * multiplier / divisor));
}

void SetQString(QWidget* widget, void (QWidget::*set)(const QString&), std::string_view text) {
  (widget->*set)(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

TForm::TForm(TApplication* owner) : owner_(owner) {
  setAttribute(Qt::WA_DeleteOnClose, false);  // the application object frees its forms
  scrollArea_ = new QScrollArea(this);
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setWidgetResizable(true);  // the client area fills a larger window
  scrollArea_->setFocusPolicy(Qt::NoFocus);
  client_ = new QWidget;
  client_->setObjectName(QStringLiteral("client"));
  scrollArea_->setWidget(client_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollArea_);
  if (owner_ != nullptr) setWindowIconText(owner_->Title());
  frameWatch_.setInterval(50);
  connect(&frameWatch_, &QTimer::timeout, this, [this] { CheckFrame(); });
}

TForm::~TForm() = default;

void TForm::InitializeFromLayout(const FormLayout& layout) {
  loading_ = true;
  for (const Property& property : layout.properties) ApplyFormProperty(property);

  const MethodLookup methods = [this](std::string_view name) { return FindMethod(name); };
  for (const ControlLayout& stored : layout.controls) {
    TControl* control = CreateControl(stored.className);
    control->Widget()->setObjectName(
        QString::fromUtf8(stored.name.data(), static_cast<qsizetype>(stored.name.size())));
    controls_.emplace_back(std::string(stored.name), control);
    for (const Property& property : stored.properties) control->ApplyProperty(property, methods);
  }

  ScaleAtCreation();
  for (const auto& [name, control] : controls_) control->Loaded();

  for (const auto& [name, control] : controls_) {
    if (control->TabOrder() >= 0) tabOrder_.push_back(control);
  }
  std::stable_sort(tabOrder_.begin(), tabOrder_.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (std::size_t i = 1; i < tabOrder_.size(); ++i) {
    QWidget::setTabOrder(tabOrder_[i - 1]->Widget(), tabOrder_[i]->Widget());
  }

  // The scroll range: the right and bottom edges of the controls.
  QSize extent(0, 0);
  for (const auto& [name, control] : controls_) {
    const QRect edges = control->Widget()->geometry();
    extent = extent.expandedTo(QSize(edges.x() + edges.width(), edges.y() + edges.height()));
  }
  client_->setMinimumSize(extent);
  ApplyStoredGeometry();
  keyboard_ = std::make_unique<FormKeyboard>(*this);
  loading_ = false;
}

void TForm::ApplyFormProperty(const Property& property) {
  const std::string_view name = property.name;
  if (name == "Caption") {
    SetQString(this, &QWidget::setWindowTitle, StoredText(property));
  } else if (name == "Left") {
    storedOuterGeometry_.moveLeft(StoredInt(property));
  } else if (name == "Top") {
    storedOuterGeometry_.moveTop(StoredInt(property));
  } else if (name == "Width") {
    storedOuterGeometry_.setWidth(StoredInt(property));
  } else if (name == "Height") {
    storedOuterGeometry_.setHeight(StoredInt(property));
  } else if (name == "Color") {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, StoredColor(StoredText(property)));
    setPalette(colors);
    setAutoFillBackground(true);
  } else if (name == "Font.Color") {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, StoredColor(StoredText(property)));
    setPalette(colors);
  } else if (name == "PixelsPerInch") {
    storedPixelsPerInch_ = StoredInt(property);
  } else if (name == "TextHeight") {
    storedTextHeight_ = StoredInt(property);
  } else {
    QFont windowFont = font();
    if (!ApplyFontProperty(windowFont, property, FontOwner::kForm)) {
      throw UnknownProperty("TForm", property);
    }
    setFont(windowFont);
  }
}

TControl* TForm::CreateControl(std::string_view className) {
  for (const ControlClass& known : kControlClasses) {
    if (known.name == className) return known.create(client_);
  }
  throw std::invalid_argument("unknown control class " + std::string(className));
}

void TForm::ScaleAtCreation() {
  // The window font keeps its size in points, so on a screen of another resolution its
  // digits come out higher or lower than on the one the layout was made for.
  if (logicalDpiY() == storedPixelsPerInch_) return;
  const int textHeight = QFontMetrics(font()).height();
  if (textHeight == storedTextHeight_) return;
  for (const auto& [name, control] : controls_) {
    QWidget* widget = control->Widget();
    const QRect stored = widget->geometry();
    const int left = Scale(stored.x(), textHeight, storedTextHeight_);
    const int top = Scale(stored.y(), textHeight, storedTextHeight_);
    const int right = Scale(stored.x() + stored.width(), textHeight, storedTextHeight_);
    const int bottom = Scale(stored.y() + stored.height(), textHeight, storedTextHeight_);
    // An input field's height follows its font, which is the window's.
    const bool keepsHeight = dynamic_cast<TEdit*>(control) != nullptr;
    widget->setGeometry(left, top, right - left, keepsHeight ? stored.height() : bottom - top);
    // A font of the control's own is kept in pixels and grows with the layout; the window
    // font is in points.
    if (widget->font().pixelSize() > 0) {
      QFont own = widget->font();
      own.setPixelSize(Scale(own.pixelSize(), textHeight, storedTextHeight_));
      widget->setFont(own);
    }
  }
}

void TForm::ApplyStoredGeometry() {
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  int left = inner.left() - frame.left();
  int top = inner.top() - frame.top();
  int right = frame.right() - inner.right();
  int bottom = frame.bottom() - inner.bottom();
  if (!frameKnown_) {
    left = right = bottom = kAssumedBorder;
    top = kAssumedBorder + kAssumedCaption;
  }
  setGeometry(storedOuterGeometry_.x() + left, storedOuterGeometry_.y() + top,
              storedOuterGeometry_.width() - left - right,
              storedOuterGeometry_.height() - top - bottom);
}

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::Show && !frameKnown_ && !frameWatch_.isActive()) {
    // The window manager adds its frame some time after the window is mapped and says so
    // by no event of Qt's; as soon as the frame is known, the client area is fitted once to
    // the stored outer size.
    frameChecks_ = 0;
    frameWatch_.start();
  }
  return handled;
}

void TForm::CheckFrame() {
  constexpr int kFrameChecks = 100;  // 5 seconds; a window without a frame stays as it is
  if (frameGeometry() != geometry()) {
    frameKnown_ = true;
    ApplyStoredGeometry();
  }
  if (frameKnown_ || ++frameChecks_ >= kFrameChecks) frameWatch_.stop();
}

void TForm::closeEvent(QCloseEvent* event) {
  // Nothing asks and nothing is saved: the window always closes, and the main one ends the
  // program.
  event->accept();
  if (owner_ != nullptr && owner_->MainForm() == this) owner_->Terminate();
}

TNotifyEvent TForm::FindMethod(std::string_view name) {
  throw std::invalid_argument("no published method " + std::string(name));
}

QWidget* TForm::FindControlWidget(std::string_view name) const {
  for (const auto& [storedName, control] : controls_) {
    if (storedName == name) return control->Widget();
  }
  return nullptr;
}

TForm* FormOf(const QWidget* widget) {
  return widget != nullptr ? dynamic_cast<TForm*>(widget->window()) : nullptr;
}

}  // namespace forms
