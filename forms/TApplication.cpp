#include "forms/TApplication.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QStyle>
#include <QThreadPool>
#include <QWidget>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "forms/LastResort.h"
#include "forms/QtText.h"
#include "forms/Resources.h"
#include "forms/TForm.h"
#include "platform/Platform.h"
#include "platform/Termination.h"

namespace forms {

TApplication* Application = nullptr;

namespace {

constexpr uint kHelperThreadStack = 512 * 1024;

// The exit code of a program that cannot even say in a box that memory ran short.
constexpr int kOutOfMemoryExit = 1;

#ifdef _WIN32
bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}
#else
bool IsPathSeparator(char c) {
  return c == '/';
}
#endif

}  // namespace

// The system announces a changed locale or changed settings to the application and its
// widgets; any one of those events is enough to read the settings again.
class TApplication::SettingsWatch final : public QObject {
 public:
  explicit SettingsWatch(TApplication& application) : application_(application) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange) application_.SettingsChanged();
    return QObject::eventFilter(watched, event);
  }

 private:
  TApplication& application_;
};

// The system's requests to end (a session that ends, a terminal that closes, an interrupt)
// close the main form as its close box does, and so end the program with exit code 0. They
// come as data on a descriptor that the event loop watches: one made while a handler runs
// takes effect after it, as input does, and one made while an error box is open closes the
// box along with the program.
class TApplication::TerminationWatch final {
 public:
  explicit TerminationWatch(TApplication& application) {
    if (requests_.Descriptor() < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(requests_.Descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this, &application] {
                       requests_.Take();
                       if (application.mainForm_ != nullptr) {
                         application.mainForm_->close();
                       } else {
                         application.Terminate();
                       }
                     });
  }

 private:
  platform::TerminationRequests requests_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Qt's application with one guard of its own: memory that runs short inside the toolkit's own
// event handling (a layout, a paint), outside every handler of ours, drops that one event and
// is reported as "Out of memory." once the loop is back, rather than unwinding through Qt and
// ending the program with the window and all its lines.
class TApplication::QtApplication final : public QApplication {
 public:
  QtApplication(int& argc, char** argv, TApplication& owner)
      : QApplication(argc, argv), owner_(owner) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
      owner_.ReportMemoryShortage();
      return false;
    }
  }

 private:
  TApplication& owner_;
};

QString ApplicationTitleFromPath(std::string_view executablePath) {
  // The file name: everything after the last separator, up to its first full stop.
  std::string_view name = executablePath;
  for (std::size_t i = name.size(); i > 0; --i) {
    if (IsPathSeparator(name[i - 1])) {
      name.remove_prefix(i);
      break;
    }
  }
  name = name.substr(0, name.find('.'));
  QString title = FromUtf8(name);
  // The first character stays as it is, even when it takes two UTF-16 units.
  const qsizetype first = title.size() >= 2 && title.at(0).isHighSurrogate() ? 2 : 1;
  if (title.size() > first) title = title.left(first) + title.mid(first).toLower();
  return title;
}

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<QtApplication>(argc, argv, *this)) {
  Application = this;
  title_ = ApplicationTitleFromPath(QCoreApplication::applicationFilePath().toStdString());
  // The title names the program everywhere the system lists it: the task bar, the window
  // class, the error boxes. No display name is set: Qt would append it to the window titles.
  QCoreApplication::setApplicationName(title_);
  // Desktops that label the task-bar button by application find the desktop entry by this
  // id (announced as the app id on Wayland) or, on X11, by the window class the entry claims.
  QGuiApplication::setDesktopFileName(QStringLiteral(DEPOSIT_APP_ID));
  // Qt's own texts, such as the context menus of the fields and the output area, speak the
  // user's language; the window's texts and the error box are the program's own and stay.
  if (qtTexts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts_);
    // A translation for a right-to-left language would mirror the whole program; the window
    // keeps its stored left-to-right layout in every language.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }
  icon_ = LoadIconResource("MAINICON");
  if (icon_.isNull()) icon_ = qt_->style()->standardIcon(QStyle::SP_DesktopIcon);
  QApplication::setWindowIcon(icon_);
  // Qt paints with helper threads, more of them the busier the machine. Each would reserve
  // the system's default stack (8 MiB here) for work that needs a few kilobytes: room that a
  // capped address space then lacks for the output area and the error box.
  QThreadPool::globalInstance()->setStackSize(kHelperThreadStack);
  // Only closing the main window ends the program, not the last window that closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  settingsWatch_ = std::make_unique<SettingsWatch>(*this);
  qt_->installEventFilter(settingsWatch_.get());
  terminationWatch_ = std::make_unique<TerminationWatch>(*this);
}

TApplication::~TApplication() {
  // The forms first, while the Qt application they need still exists.
  forms_.clear();
  mainForm_ = nullptr;
  qt_->removeEventFilter(settingsWatch_.get());
  settingsWatch_.reset();
  terminationWatch_.reset();
  qt_.reset();
  if (Application == this) Application = nullptr;
}

void TApplication::AddForm(TForm* form) {
  forms_.emplace_back(form);
  if (mainForm_ == nullptr) mainForm_ = form;
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) mainForm_->show();
  if (!terminated_) {
    try {
      QApplication::exec();
    } catch (const std::bad_alloc&) {
      // Memory ran short where Qt takes in what the window system sends, outside every event.
      // Qt's own state is then no longer to be trusted (its window would take no more input,
      // not even a close), so the program ends with a line on standard error.
      EndForLackOfMemory(kOutOfMemoryExit);
    }
  }
  terminated_ = true;
}

void TApplication::Terminate() {
  // Posted: the loop ends once it takes this, after whatever is queued before it.
  QMetaObject::invokeMethod(
      qt_.get(),
      [this] {
        terminated_ = true;
        QCoreApplication::exit(0);
      },
      Qt::QueuedConnection);
}

void TApplication::ReportMemoryShortage() {
  // Short even of what the report's box needs: a box that cannot be shown would hold the
  // window modal for ever, so the program says so on standard error and ends.
  if (memoryReportOpen_) EndForLackOfMemory(kOutOfMemoryExit);
  // One report at a time: what fails while one waits is the same shortage.
  if (memoryReportDue_) return;
  try {
    QMetaObject::invokeMethod(
        qt_.get(),
        [this] {
          memoryReportOpen_ = true;
          try {
            HandleException(std::bad_alloc());
          } catch (const std::bad_alloc&) {
            EndForLackOfMemory(kOutOfMemoryExit);
          }
          memoryReportOpen_ = false;
          memoryReportDue_ = false;
        },
        Qt::QueuedConnection);
    memoryReportDue_ = true;
  } catch (const std::bad_alloc&) {
    // Not even the report can be posted: the dropped event is all that happens.
  }
}

void TApplication::HandleException(const std::exception& error) {
  // A window that holds the mouse would keep it while the box is open.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
  if (showException_) {
    showException_(error);
  } else {
    ShowException(error);
  }
}

namespace {

// What the user is told of an error that is none of the calculation's: the C++ library's own
// texts ("std::bad_alloc") tell the user nothing.
constexpr std::string_view kOutOfMemory = "Out of memory";
constexpr std::string_view kInternalError = "An internal error stopped the command";

}  // namespace

std::string_view ErrorMessage(const std::exception& error) {
  if (const auto* exception = dynamic_cast<const calc::Exception*>(&error)) {
    return exception->Message();
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return kOutOfMemory;
  return kInternalError;
}

void TApplication::ShowException(const std::exception& error) {
  QPointer<QWidget> previouslyActive = QApplication::activeWindow();
  // A rejected text is shown as the user typed it, in isolates of its own where it needs them.
  const auto* conversion = dynamic_cast<const calc::EConvertError*>(&error);
  ErrorBox box(title_, conversion != nullptr ? ErrorBoxText(*conversion)
                                             : ErrorBoxText(ErrorMessage(error)));
  box.exec();
  if (previouslyActive != nullptr) previouslyActive->activateWindow();
}

void TApplication::SettingsChanged() {
  platform::UseUserDefaultLocale();
  calc::ReadDecimalMark();
}

}  // namespace forms
