// What every control of our form layer offers the form that builds it from its layout.
#pragma once

#include <functional>
#include <string_view>

#include "forms/Layout.h"

class QObject;
class QWidget;

namespace forms {

// Every click handler takes the control that was clicked.
using TNotifyEvent = std::function<void(QObject* sender)>;

// Looks up a published handler of the form by its stored name ("BitBtn1Click").
using MethodLookup = std::function<TNotifyEvent(std::string_view name)>;

// The keys that a focused control takes for itself. The dialog keys it leaves (Tab and
// Shift+Tab, the arrows, Enter, Esc) go to its window, which moves the focus or clicks a
// button with them; a character it leaves may be a button's accelerator.
struct WantedKeys {
  bool tab = false;
  bool arrows = false;
  bool enter = false;
  bool escape = false;
  bool characters = false;
};

class TControl {
 public:
  virtual ~TControl() = default;
  virtual QWidget* Widget() = 0;
  // Applies one stored setting. The settings every control shares (Left, Top, Width, Height,
  // TabOrder, Font.*, ParentFont, Color) go to ApplyCommonProperty; the rest are the class's
  // own. An unknown name is a fault of the layout and throws std::invalid_argument.
  virtual void ApplyProperty(const Property& property, const MethodLookup& methods) = 0;
  // Runs once after every setting of the form is applied (a label takes its caption's size).
  virtual void Loaded() {}
  // The keys it takes while it has the focus; a plain control takes none.
  virtual WantedKeys Wants() const { return {}; }
  int TabOrder() const { return tabOrder_; }

 protected:
  // True when `property` is one every control shares, after applying it.
  bool ApplyCommonProperty(const Property& property);

 private:
  int tabOrder_ = -1;  // none
};

}  // namespace forms
