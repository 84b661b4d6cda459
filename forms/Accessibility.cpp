#include "forms/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QStringList>

#include "forms/TBitBtn.h"
#include "forms/TForm.h"
#include "forms/TLabel.h"

namespace forms {

namespace {

// The key that clicks `button` from anywhere in its window, as a screen reader reads it out
// ("Alt+О"); empty without an accelerator. Only the Latin letters are matched as capitals.
QString AcceleratorKey(const TBitBtn& button) {
  QChar accelerator = button.Accelerator();
  if (accelerator.isNull()) return {};
  if (accelerator >= u'a' && accelerator <= u'z') accelerator = accelerator.toUpper();
  return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(accelerator.unicode())))
      .toString(QKeySequence::NativeText);
}

class AccessibleBitBtn final : public QAccessibleWidget {
 public:
  explicit AccessibleBitBtn(TBitBtn* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return AccessibleCaption(QString::fromStdString(Button().Caption()));
    }
    if (kind == QAccessible::Accelerator) return AcceleratorKey(Button());
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = Button().isDown();
    state.defaultButton = Button().Default();
    return state;
  }

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
    } else if (Button().isEnabled()) {
      // Later, as a press of the mouse would: the caller, a screen reader waiting on its
      // answer, must not wait for the handler or an error box it opens.
      Button().animateClick();
    }
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    const QString key = AcceleratorKey(Button());
    if (action == pressAction() && !key.isEmpty()) return {key};
    return QAccessibleWidget::keyBindingsForAction(action);
  }

 private:
  TBitBtn& Button() const { return *static_cast<TBitBtn*>(widget()); }
};

// Our controls have no meta-object of their own, so Qt asks by the class names of theirs:
// "QAbstractButton" for a glyph button, "QWidget" for a form.
QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
  if (className == u"QAbstractButton") {
    if (auto* button = dynamic_cast<TBitBtn*>(object)) return new AccessibleBitBtn(button);
  } else if (className == u"QWidget") {
    // A form is a window of its own (QWidget alone would be announced as a filler).
    auto* form = dynamic_cast<TForm*>(object);
    if (form != nullptr && form->isWindow())
      return new QAccessibleWidget(form, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  // Qt asks the factories installed last first, so ours comes before its own, which the
  // application object installs.
  static const bool installed = [] {
    QAccessible::installFactory(&CreateInterface);
    return true;
  }();
  (void)installed;
}

void NameByLabel(QWidget& control, TLabel& label) {
  label.setBuddy(&control);
}

QString AccessibleCaption(const QString& caption) {
  QString name;
  name.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') {
      name += caption[i];
    } else if (i + 1 < caption.size()) {
      name += caption[++i];  // the marked character, or the "&" of "&&"
    }
  }
  return name;
}

}  // namespace forms
