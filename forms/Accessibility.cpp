#include "forms/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <QVariant>

#include "forms/TBitBtn.h"
#include "forms/TEdit.h"
#include "forms/TForm.h"
#include "forms/TLabel.h"
#include "forms/TMemo.h"

namespace forms {

namespace {

// The keys that click `button` from anywhere in its window, as a screen reader reads them out
// ("Alt+G"); empty without an accelerator. The accelerator is matched as typed, only the Latin
// letters folded to capitals, so a capital of another alphabet takes Shift ("Alt+Shift+О") and
// its small letter none ("Alt+о").
QString AcceleratorKey(const TBitBtn& button) {
  const QChar accelerator = button.Accelerator();
  if (accelerator.isNull()) return {};
  const bool latin = accelerator < u'\x80';
  if (latin) return QStringLiteral("Alt+") + accelerator.toUpper();
  const bool capital = accelerator.isUpper() && accelerator.toLower() != accelerator;
  return (capital ? QStringLiteral("Alt+Shift+") : QStringLiteral("Alt+")) + accelerator;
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

// Qt's own interface for a control, with some of its answers replaced. Qt's interfaces for
// line edits and plain text edits are not public classes, so ours is made around the one Qt
// makes, and passes on every question it does not answer itself.
class AccessibleProxy : public QAccessibleInterface,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface,
                        public QAccessibleActionInterface {
 public:
  // `own`, Qt's interface, stays Qt's: it is deleted with the control, as this one is.
  explicit AccessibleProxy(QAccessibleInterface* own) : own_(own) {}

  bool isValid() const override { return own_->isValid(); }
  QObject* object() const override { return own_->object(); }
  QWindow* window() const override { return own_->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return own_->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return own_->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return own_->childAt(x, y); }
  QAccessibleInterface* parent() const override { return own_->parent(); }
  QAccessibleInterface* child(int index) const override { return own_->child(index); }
  int childCount() const override { return own_->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return own_->indexOfChild(child);
  }
  QString text(QAccessible::Text kind) const override { return own_->text(kind); }
  void setText(QAccessible::Text kind, const QString& text) override { own_->setText(kind, text); }
  QRect rect() const override { return own_->rect(); }
  QAccessible::Role role() const override { return own_->role(); }
  QAccessible::State state() const override { return own_->state(); }
  QColor foregroundColor() const override { return own_->foregroundColor(); }
  QColor backgroundColor() const override { return own_->backgroundColor(); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    void* own = own_->interface_cast(type);
    if (own == nullptr) return nullptr;
    switch (type) {
      case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
      case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
      default:
        return own;
    }
  }

  void selection(int index, int* start, int* end) const override {
    Text().selection(index, start, end);
  }
  int selectionCount() const override { return Text().selectionCount(); }
  void addSelection(int start, int end) override { Text().addSelection(start, end); }
  void removeSelection(int index) override { Text().removeSelection(index); }
  void setSelection(int index, int start, int end) override {
    Text().setSelection(index, start, end);
  }
  int cursorPosition() const override { return Text().cursorPosition(); }
  void setCursorPosition(int position) override { Text().setCursorPosition(position); }
  QString text(int start, int end) const override { return Text().text(start, end); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return Text().textBeforeOffset(offset, boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return Text().textAfterOffset(offset, boundary, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return Text().textAtOffset(offset, boundary, start, end);
  }
  int characterCount() const override { return Text().characterCount(); }
  QRect characterRect(int offset) const override { return Text().characterRect(offset); }
  int offsetAtPoint(const QPoint& point) const override { return Text().offsetAtPoint(point); }
  void scrollToSubstring(int start, int end) override { Text().scrollToSubstring(start, end); }
  QString attributes(int offset, int* start, int* end) const override {
    return Text().attributes(offset, start, end);
  }

  void deleteText(int start, int end) override { EditableText().deleteText(start, end); }
  void insertText(int offset, const QString& text) override {
    EditableText().insertText(offset, text);
  }
  void replaceText(int start, int end, const QString& text) override {
    EditableText().replaceText(start, end, text);
  }

  QStringList actionNames() const override { return Actions().actionNames(); }
  QString localizedActionName(const QString& name) const override {
    return Actions().localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    return Actions().localizedActionDescription(name);
  }
  void doAction(const QString& name) override { Actions().doAction(name); }
  QStringList keyBindingsForAction(const QString& name) const override {
    return Actions().keyBindingsForAction(name);
  }

 private:
  // Asked only through interface_cast, which offers an interface only where Qt's has it.
  QAccessibleTextInterface& Text() const { return *own_->textInterface(); }
  QAccessibleEditableTextInterface& EditableText() const { return *own_->editableTextInterface(); }
  QAccessibleActionInterface& Actions() const { return *own_->actionInterface(); }

  QAccessibleInterface* const own_;
};

// A field's text has one look throughout: one run of no attributes from its start to its end.
class AccessibleField final : public AccessibleProxy {
 public:
  using AccessibleProxy::AccessibleProxy;

  QString attributes(int /*offset*/, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
};

// Each character of an output area where the area draws it, in screen coordinates, as wide as
// its advance and as high as its line; for an offset outside the text an empty rectangle.
class AccessibleOutputArea final : public AccessibleProxy {
 public:
  using AccessibleProxy::AccessibleProxy;

  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return {};
    const QString character = text(offset, offset + 1);
    const TMemo& area = Area();
    QTextCursor cursor(area.document());
    cursor.setPosition(offset);
    const QRect caret = area.cursorRect(cursor);  // the line's top and height, in the viewport
    QRect next;
    if (offset + 1 < area.document()->characterCount()) {
      cursor.setPosition(offset + 1);
      next = area.cursorRect(cursor);
    }
    const int width = !next.isNull() && next.top() == caret.top() && next.left() > caret.left()
                          ? next.left() - caret.left()
                          : area.fontMetrics().horizontalAdvance(character);
    return {area.viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height())};
  }

  // The character drawn at `point`, or -1 where the area shows no text.
  int offsetAtPoint(const QPoint& point) const override {
    const TMemo& area = Area();
    const QPoint inViewport = area.viewport()->mapFromGlobal(point);
    if (!area.viewport()->rect().contains(inViewport)) return -1;
    // The cursor goes to the nearer edge of a character, before or after the one at the point.
    const int edge = area.cursorForPosition(inViewport).position();
    for (const int offset : {edge, edge - 1}) {
      if (characterRect(offset).contains(point)) return offset;
    }
    return -1;
  }

 private:
  const TMemo& Area() const { return *static_cast<const TMemo*>(object()); }
};

// The empty child a control announces through: never drawn, never focused, never clicked.
class Announcement final : public QWidget {
 public:
  explicit Announcement(QWidget* control) : QWidget(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    hide();
  }
};

// The window's description: the name of the label that describes it, read anew each time.
class AccessibleForm final : public QAccessibleWidget {
 public:
  explicit AccessibleForm(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
      if (QLabel* label = DescribingLabel(*widget())) {
        if (QAccessibleInterface* labelInterface = QAccessible::queryAccessibleInterface(label))
          return labelInterface->text(QAccessible::Name);
      }
    }
    return QAccessibleWidget::text(kind);
  }

  static QLabel* DescribingLabel(const QWidget& control) {
    return control.property(kDescribingLabel).value<QPointer<QLabel>>();
  }
  static constexpr char kDescribingLabel[] = "deposit_describingLabel";
};

// While Qt's own factories are asked for an interface that one of ours is made around.
bool askingQt = false;

// Qt's own interface for `object`. Qt keeps it, and the one of ours made around it, until the
// object goes, and answers with the one made last.
QAccessibleInterface* QtInterface(QObject* object) {
  askingQt = true;
  QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
  askingQt = false;
  return own;
}

// Our controls have no meta-object of their own, so Qt asks by the class names of theirs:
// "QAbstractButton" for a glyph button, "QLineEdit" for a field, "QPlainTextEdit" for an
// output area, "QWidget" for a form or an announcement.
QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
  if (askingQt) return nullptr;
  if (className == u"QAbstractButton") {
    if (auto* button = dynamic_cast<TBitBtn*>(object)) return new AccessibleBitBtn(button);
  } else if (className == u"QLineEdit") {
    if (dynamic_cast<TEdit*>(object) != nullptr) {
      if (QAccessibleInterface* own = QtInterface(object)) return new AccessibleField(own);
    }
  } else if (className == u"QPlainTextEdit") {
    if (dynamic_cast<TMemo*>(object) != nullptr) {
      if (QAccessibleInterface* own = QtInterface(object)) return new AccessibleOutputArea(own);
    }
  } else if (className == u"QWidget") {
    // A form is a window of its own (QWidget alone would be announced as a filler).
    auto* form = dynamic_cast<TForm*>(object);
    if (form != nullptr && form->isWindow()) return new AccessibleForm(form);
    if (auto* announcement = dynamic_cast<Announcement*>(object))
      return new QAccessibleWidget(announcement, QAccessible::Notification);
  }
  return nullptr;
}

Announcement* AnnouncementOf(QWidget& control) {
  for (QObject* child : control.children()) {
    if (auto* announcement = dynamic_cast<Announcement*>(child)) return announcement;
  }
  return nullptr;
}

// A screen reader is told of the active window and of the focus when it begins to listen.
// Qt tells it only of activations and focus moves made from then on, and the accessibility
// bus may answer the program only after its window has come up with the focus: the listener
// would hear nothing until the first key.
class PresentFocusOnActivation final : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (!active) return;
    // Queued: Qt's bridge to the bus is made just after it tells this.
    QMetaObject::invokeMethod(
        qApp, [] { PresentActiveWindow(); }, Qt::QueuedConnection);
  }

 private:
  static void PresentActiveWindow() {
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr || !QAccessible::isActive()) return;
    QAccessible::State activated;
    activated.active = true;
    QAccessibleStateChangeEvent activation(window, activated);
    QAccessible::updateAccessibility(&activation);
    if (QWidget* focus = QApplication::focusWidget()) {
      QAccessibleEvent focused(focus, QAccessible::Focus);
      QAccessible::updateAccessibility(&focused);
    }
  }
};

}  // namespace

void InstallAccessibleInterfaces() {
  // Qt asks the factories installed last first, so ours comes before its own, which the
  // application object installs.
  static const bool installed = [] {
    QAccessible::installFactory(&CreateInterface);
    static PresentFocusOnActivation presentFocus;
    QAccessible::installActivationObserver(&presentFocus);
    return true;
  }();
  (void)installed;
}

void NameByLabel(QWidget& control, TLabel& label) {
  label.setBuddy(&control);
}

void DescribeByLabel(QWidget& control, TLabel& label) {
  control.setProperty(AccessibleForm::kDescribingLabel,
                      QVariant::fromValue(QPointer<QLabel>(&label)));
}

void Announce(QWidget& control, const QString& text) {
  Announcement* announcement = AnnouncementOf(control);
  if (announcement == nullptr) announcement = new Announcement(&control);
  // A screen reader speaks a notification as it comes into view, so it goes out of view first.
  announcement->hide();
  announcement->setAccessibleName(text);
  announcement->show();
}

void WithdrawAnnouncement(QWidget& control) {
  if (Announcement* announcement = AnnouncementOf(control)) announcement->hide();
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
