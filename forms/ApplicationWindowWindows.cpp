#include "forms/ApplicationWindow.h"

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace forms {

namespace {

constexpr wchar_t kClassName[] = L"DepositApplicationWindow";
// Posted to itself when the application window is activated: the activation goes on to the
// program's window that was active last, once the system is done activating.
constexpr UINT kActivateLastWindow = WM_APP + 1;
constexpr UINT_PTR kOwnedWindowSubclass = 1;

// The program's windows are the system's own only on Qt's Windows platform; on another one (the
// offscreen platform of the tests) they have no system window to own or to show a button for.
bool WindowsAreSystemWindows() {
  return QGuiApplication::platformName() == QLatin1String("windows");
}

HICON ApplicationIcon(int sizeMetric) {
  const int size = GetSystemMetrics(sizeMetric);
  // Shared: the system frees the icon with the module; IDI_APPLICATION where MAINICON is missing.
  auto* icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_SHARED));
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window the application window owns. Qt makes a window it knows no owner of unowned again
// just before it shows it; it is owned once more as it is shown, before the task bar sees it.
// Minimising it minimises the application, which hides it until the application is restored.
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR owner) {
  switch (message) {
    case WM_SHOWWINDOW:
      // lParam 0: shown by a ShowWindow of its own, not with its owner.
      if (wParam != FALSE && lParam == 0) {
        SetWindowLongPtrW(window, GWLP_HWNDPARENT, static_cast<LONG_PTR>(owner));
      }
      break;
    case WM_WINDOWPOSCHANGING:
      // Shown by a change of place (as a maximised window comes up).
      if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) != 0) {
        SetWindowLongPtrW(window, GWLP_HWNDPARENT, static_cast<LONG_PTR>(owner));
      }
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        ShowWindow(reinterpret_cast<HWND>(owner), SW_MINIMIZE);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, OwnedWindowProc, kOwnedWindowSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void RegisterApplicationWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ApplicationWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = ApplicationIcon(SM_CXICON);
  windowClass.hIconSm = ApplicationIcon(SM_CXSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  // A second application object in one process finds the class there.
  RegisterClassExW(&windowClass);
}

}  // namespace

struct ApplicationWindow::Native {
  HWND window = nullptr;
  Requests requests;
  std::vector<HWND> owned;  // in the order they were owned: the main window first
  std::vector<HWND> hiddenWhileMinimized;
  bool minimized = false;
  bool comingUp = false;  // while ShowButton settles the button's state

  // The program's windows go with the minimised application and come back with it, where
  // the system does not see to that itself.
  void HideOwnedWindows() {
    hiddenWhileMinimized.clear();
    for (const HWND candidate : owned) {
      if (IsWindow(candidate) && IsWindowVisible(candidate)) {
        hiddenWhileMinimized.push_back(candidate);
        ShowWindow(candidate, SW_HIDE);
      }
    }
  }
  void ShowOwnedWindowsAgain() {
    for (const HWND candidate : hiddenWhileMinimized) {
      if (IsWindow(candidate)) ShowWindow(candidate, SW_SHOWNOACTIVATE);
    }
    hiddenWhileMinimized.clear();
  }

  // The owned window that was active last, else the first one shown.
  HWND LastActiveWindow() const {
    const HWND last = GetLastActivePopup(window);
    if (std::find(owned.begin(), owned.end(), last) != owned.end() && IsWindowVisible(last)) {
      return last;
    }
    for (const HWND candidate : owned) {
      if (IsWindow(candidate) && IsWindowVisible(candidate)) return candidate;
    }
    return nullptr;
  }
};

namespace {

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* native =
      reinterpret_cast<ApplicationWindow::Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (native == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_SETTINGCHANGE:
      // Whatever changed: the locale's settings are read again.
      native->requests.settingsChanged();
      return 0;
    case WM_CLOSE:
      // The button's Close closes the main window, as its close box does; this window stays
      // until the application object goes.
      native->requests.close();
      return 0;
    case WM_ACTIVATE:
      // The button holds no input of its own: a click on it (or a restore) activates the window
      // of the program that was active last, with its focus where it was.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        PostMessageW(window, kActivateLastWindow, 0, 0);
      }
      break;
    case kActivateLastWindow:
      if (GetActiveWindow() == window) {
        if (const HWND last = native->LastActiveWindow()) SetActiveWindow(last);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const bool minimized = IsIconic(window) != FALSE;
      if (minimized && !native->minimized) {
        native->minimized = true;
        native->HideOwnedWindows();
      } else if (!minimized && native->minimized) {
        native->minimized = false;
        native->ShowOwnedWindowsAgain();
        if (!native->comingUp) native->requests.restored();
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

ApplicationWindow::ApplicationWindow(const QString& title, Requests requests)
    : native_(std::make_unique<Native>()) {
  native_->requests = std::move(requests);
  RegisterApplicationWindowClass();
  // A captioned popup of no size at the middle of the screen: its caption, icon and system
  // menu are the button's; minimised and restored it carries the program's windows along.
  const int middleX = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int middleY = GetSystemMetrics(SM_CYSCREEN) / 2;
  const std::wstring text = title.toStdWString();
  native_->window = CreateWindowExW(
      0, kClassName, text.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, middleX,
      middleY, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (native_->window == nullptr) return;
  SendMessageW(native_->window, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(ApplicationIcon(SM_CXICON)));
  SendMessageW(native_->window, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(ApplicationIcon(SM_CXSMICON)));
  SetWindowLongPtrW(native_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native_.get()));
}

ApplicationWindow::~ApplicationWindow() {
  if (native_->window == nullptr) return;
  SetWindowLongPtrW(native_->window, GWLP_USERDATA, 0);
  DestroyWindow(native_->window);
}

void ApplicationWindow::Own(QWidget& window) {
  if (native_->window == nullptr || !WindowsAreSystemWindows()) return;
  const auto handle = reinterpret_cast<HWND>(window.winId());
  SetWindowLongPtrW(handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(native_->window));
  SetWindowSubclass(handle, OwnedWindowProc, kOwnedWindowSubclass,
                    reinterpret_cast<DWORD_PTR>(native_->window));
  native_->owned.erase(std::remove_if(native_->owned.begin(), native_->owned.end(),
                                      [](HWND old) { return IsWindow(old) == FALSE; }),
                       native_->owned.end());
  native_->owned.push_back(handle);
}

void ApplicationWindow::ShowButton(platform::StartupShow start) {
  if (native_->window == nullptr || !WindowsAreSystemWindows()) return;
  const HWND window = native_->window;
  native_->comingUp = true;
  // The system may hand the starter's show state to the first ShowWindow of the process in
  // place of what that call asks for. The button's first show is made so that this lands where
  // it is meant to, whatever the system does.
  switch (start) {
    case platform::StartupShow::kMinimizedInactive:
      // Asks for what it would be given.
      ShowWindow(window, SW_SHOWMINNOACTIVE);
      break;
    case platform::StartupShow::kMaximized:
      // Shown without ShowWindow: the first one is the main window's, which asks to be
      // maximised, as it would be told.
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
      break;
    case platform::StartupShow::kNormal:
      // The starter's state (hidden, minimised, shown) lands here if anywhere; the second call
      // brings the button back to shown and restored, and the main window gets what it asks.
      ShowWindow(window, SW_SHOWNOACTIVATE);
      ShowWindow(window, SW_SHOWNOACTIVATE);
      break;
  }
  native_->comingUp = false;
}

}  // namespace forms
