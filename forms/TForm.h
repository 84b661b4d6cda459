// A top-level window built from its stored layout. Its controls sit on a client area that
// scrolls when the window is smaller than their extent (AutoScroll); nothing is anchored.
#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/Layout.h"
#include "forms/TBitBtn.h"
#include "forms/TControl.h"

class QScrollArea;

namespace forms {

class FormKeyboard;
class FrameExtentsQuery;
class TApplication;

class TForm : public QWidget {
 public:
  // An empty, hidden window owned by `owner`; a derived form builds itself from its layout
  // with InitializeFromLayout in its own constructor, where its handlers can be found.
  explicit TForm(TApplication* owner);
  ~TForm() override;

  // The control named `name` in the layout, as the class the caller expects; throws
  // std::invalid_argument when there is none of that name and class.
  template <typename Control>
  Control* FindComponent(std::string_view name) const;

  // True while the stored layout is being applied.
  bool Loading() const { return loading_; }

  // The height of the window font's text on the screen the layout was made for (TextHeight).
  int StoredTextHeight() const { return storedTextHeight_; }

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  // The controls that have a tab order, in that order.
  const std::vector<TControl*>& TabOrderControls() const { return tabOrder_; }

  // The scrolling area that holds the controls, and the widget inside it that they sit on.
  QScrollArea* ScrollArea() const { return scrollArea_; }
  QWidget* ClientArea() const { return client_; }

  // Places the window with its outer frame at the stored position and outer size, moved and
  // if need be made smaller to fit the available area of its screen. Until the window
  // manager has told the frame's size, a typical frame is assumed.
  void ApplyStoredGeometry();

 protected:
  // Builds the window and its controls from `layout`: the form's settings, then each
  // control's settings in stored order, then the scaling at creation and every control's
  // Loaded step, then the tab chain from the stored tab orders and the keyboard that follows
  // it.
  void InitializeFromLayout(const FormLayout& layout);

  // The published handlers of the derived form, by stored name; none here. Throws
  // std::invalid_argument for a name it does not publish.
  virtual TNotifyEvent FindMethod(std::string_view name);

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyFormProperty(const Property& property);
  TControl* CreateControl(std::string_view className);
  void ScaleAtCreation();
  void CheckFrame();
  QWidget* FindControlWidget(std::string_view name) const;

  TApplication* owner_;
  bool loading_ = false;
  // The frame the window is placed with: empty until the window manager has told it, by its
  // answer to our request before the window is shown or by framing the window.
  std::optional<QMargins> frame_;
  std::unique_ptr<FrameExtentsQuery> frameQuery_;  // asked when made, answered when shown
  bool frameMeasured_ = false;
  TModalResult modalResult_ = mrNone;
  QScrollArea* scrollArea_ = nullptr;
  QWidget* client_ = nullptr;
  // The controls by name; their widgets belong to the client area, which deletes them.
  std::vector<std::pair<std::string, TControl*>> controls_;
  std::vector<TControl*> tabOrder_;
  QRect storedOuterGeometry_;
  int storedPixelsPerInch_ = 96;
  int storedTextHeight_ = 13;
  // Declared last, so that it is destroyed first: it watches the controls.
  std::unique_ptr<FormKeyboard> keyboard_;
};

// The form that `widget` sits on, or null.
TForm* FormOf(const QWidget* widget);

template <typename Control>
Control* TForm::FindComponent(std::string_view name) const {
  if (auto* control = dynamic_cast<Control*>(FindControlWidget(name))) return control;
  throw std::invalid_argument("no such control: " + std::string(name));
}

}  // namespace forms
