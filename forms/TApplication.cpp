#include "forms/TApplication.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QStyle>
#include <QWidget>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "forms/QtText.h"
#include "forms/Resources.h"
#include "forms/TForm.h"
#include "platform/Platform.h"
#include "platform/Termination.h"

namespace forms {

TApplication* Application = nullptr;

namespace {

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
                       application.CloseMainForm();
                     });
  }

 private:
  platform::TerminationRequests requests_;
  std::unique_ptr<QSocketNotifier> notifier_;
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
    : qt_(std::make_unique<QApplication>(argc, argv)) {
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
  // Only closing the main window ends the program, not the last window that closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  settingsWatch_ = std::make_unique<SettingsWatch>(*this);
  qt_->installEventFilter(settingsWatch_.get());
  terminationWatch_ = std::make_unique<TerminationWatch>(*this);
  applicationWindow_ = std::make_unique<ApplicationWindow>(
      title_, ApplicationWindow::Requests{
                  [this] { SettingsChanged(); },
                  [this] { CloseMainForm(); },
                  // A program started minimised shows its main form once restored, normal.
                  [this] {
                    if (mainForm_ != nullptr && mainForm_->isHidden() && !terminated_) {
                      mainForm_->show();
                    }
                  },
              });
}

TApplication::~TApplication() {
  // The forms first, while the Qt application they need still exists.
  forms_.clear();
  mainForm_ = nullptr;
  // After the forms, which it owns and would take along.
  applicationWindow_.reset();
  qt_->removeEventFilter(settingsWatch_.get());
  settingsWatch_.reset();
  terminationWatch_.reset();
  qt_.reset();
  if (Application == this) Application = nullptr;
}

void TApplication::AddForm(TForm* form) {
  forms_.emplace_back(form);
  if (mainForm_ == nullptr) mainForm_ = form;
  applicationWindow_->Own(*form);
}

void TApplication::CloseMainForm() {
  if (mainForm_ != nullptr) {
    mainForm_->close();
  } else {
    Terminate();
  }
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) {
    const platform::StartupShow start = platform::StartupShowState();
    applicationWindow_->ShowButton(start);
    if (start == platform::StartupShow::kMaximized) {
      mainForm_->setWindowState(mainForm_->windowState() | Qt::WindowMaximized);
    }
    if (start != platform::StartupShow::kMinimizedInactive) mainForm_->show();
  }
  if (!terminated_) QApplication::exec();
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
  applicationWindow_->Own(box);
  box.exec();
  if (previouslyActive != nullptr) previouslyActive->activateWindow();
}

void TApplication::SettingsChanged() {
  platform::UseUserDefaultLocale();
  calc::ReadDecimalMark();
}

}  // namespace forms
