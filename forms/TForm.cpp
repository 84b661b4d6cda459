#include "forms/TForm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "forms/Accessibility.h"
#include "forms/Appearance.h"
#include "forms/FormKeyboard.h"
#include "forms/FrameExtents.h"
#include "forms/QtText.h"
#include "forms/ScreenFit.h"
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
}

TForm::~TForm() = default;

void TForm::InitializeFromLayout(const FormLayout& layout) {
  InstallAccessibleInterfaces();  // before the first control, whose interface Qt keeps
  loading_ = true;
  for (const Property& property : layout.properties) ApplyFormProperty(property);
  // Asked once the window's own settings are made: the window manager answers while the
  // controls are made.
  frameQuery_ = std::make_unique<FrameExtentsQuery>(*this);

  const MethodLookup methods = [this](std::string_view name) { return FindMethod(name); };
  for (const ControlLayout& stored : layout.controls) {
    TControl* control = CreateControl(stored.className);
    control->Widget()->setObjectName(FromUtf8(stored.name));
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
  // Inside the member, so that an entry may keep what the layout stores for later.
  struct FormSetting {
    std::string_view name;
    void (*apply)(TForm& form, const Property& property);
  };
  static constexpr std::array kFormSettings = {
      FormSetting{"Caption",
                  [](TForm& form, const Property& property) {
                    form.setWindowTitle(FromUtf8(StoredText(property)));
                  }},
      FormSetting{"Left",
                  [](TForm& form, const Property& property) {
                    form.storedOuterGeometry_.moveLeft(StoredInt(property));
                  }},
      FormSetting{"Top",
                  [](TForm& form, const Property& property) {
                    form.storedOuterGeometry_.moveTop(StoredInt(property));
                  }},
      FormSetting{"Width",
                  [](TForm& form, const Property& property) {
                    form.storedOuterGeometry_.setWidth(StoredInt(property));
                  }},
      FormSetting{"Height",
                  [](TForm& form, const Property& property) {
                    form.storedOuterGeometry_.setHeight(StoredInt(property));
                  }},
      FormSetting{"Color",
                  [](TForm& form, const Property& property) {
                    SetStoredColor(form, QPalette::Window, StoredText(property));
                    form.setAutoFillBackground(true);
                  }},
      FormSetting{"Font.Color",
                  [](TForm& form, const Property& property) {
                    SetStoredColor(form, QPalette::WindowText, StoredText(property));
                  }},
      FormSetting{"PixelsPerInch",
                  [](TForm& form, const Property& property) {
                    form.storedPixelsPerInch_ = StoredInt(property);
                  }},
      FormSetting{"TextHeight",
                  [](TForm& form, const Property& property) {
                    form.storedTextHeight_ = StoredInt(property);
                  }},
  };

  for (const FormSetting& setting : kFormSettings) {
    if (setting.name == property.name) {
      setting.apply(*this, property);
      return;
    }
  }
  QFont windowFont = font();
  if (!ApplyFontProperty(windowFont, property, FontOwner::kForm)) {
    throw UnknownProperty("TForm", property);
  }
  setFont(windowFont);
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
  const QMargins frame = frame_.value_or(kAssumedFrame);
  // The screen the stored rectangle is on, else the one the window is on.
  QScreen* screen = QGuiApplication::screenAt(storedOuterGeometry_.center());
  if (screen == nullptr) screen = this->screen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  setGeometry(FitToScreen(storedOuterGeometry_, frame, available));
}

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      // Before the window is mapped: placed once with the frame it is going to have, where
      // the window manager has told it on request.
      if (frameQuery_ != nullptr) {
        frame_ = frameQuery_->Answer();
        frameQuery_.reset();
        if (frame_) ApplyStoredGeometry();
      }
      // The window is exposed once the window manager has framed it, before it is painted.
      if (QWindow* window = windowHandle()) window->installEventFilter(this);
      [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      CheckFrame();
      break;
    default:
      break;
  }
  return handled;
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) CheckFrame();
  return QWidget::eventFilter(watched, event);
}

void TForm::CheckFrame() {
  // The window manager adds its frame some time after the window is mapped and says so by no
  // event of Qt's; the window's exposure, its moves and its activation come after it. As soon
  // as the frame is there, the window is placed again if it was placed with another frame
  // (one assumed, or a window manager's answer that turned out other than its frame). A
  // window that never gets a frame keeps the one it was placed with.
  if (frameMeasured_ || !isVisible()) return;
  const std::optional<QMargins> measured = MeasuredFrame(*this);
  if (!measured) return;
  frameMeasured_ = true;
  if (frame_ == measured) return;
  frame_ = measured;
  ApplyStoredGeometry();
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
