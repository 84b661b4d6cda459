// The running deposit.exe as the system's shell sees it, read through the system's own
// functions from beside it in the same desktop: which of its windows gets a task-bar button
// (visible and unowned and no tool window, or an app window), with what text and icon; how
// minimising and restoring carry the main window and its focus along; the start-up show states
// its starter may ask for; and the button's Close.
// Usage: task_bar_probe PROGRAM CHECK [TITLE]
//   button TITLE [FILE]  one button, reading TITLE, with the icon MAINICON; the main window
//                  "Form1"; then, with FILE, waits for a screenshot (see CheckButton)
//   minimize       minimised and restored with the focus where it was
//   errorbox       the error box of "abc", owned: still one button
//   maximized      started with SW_SHOWMAXIMIZED
//   minnoactive    started with SW_SHOWMINNOACTIVE, then restored
// Every check ends with the button's Close and exit code 0. Prints what it sees; the exit code
// is 0 when every check held, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/windows/IconPixels.h"

namespace {

using windows_test::IconPixels;
using windows_test::PixelsOf;

int failures = 0;

void Check(bool holds, const char* what) {
  std::printf("%s: %s\n", holds ? "ok" : "FAIL", what);
  if (!holds) ++failures;
}

std::string Narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(utf8.size() - 1);
  return utf8;
}

std::wstring Widen(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
  wide.resize(wide.size() - 1);
  return wide;
}

// Waits for `condition`, looking every 20 ms; false once a minute has gone by first, far longer
// than anything here takes on a slow and busy machine.
bool Until(const std::function<bool()>& condition) {
  const ULONGLONG giveUp = GetTickCount64() + 60'000;
  while (!condition()) {
    if (GetTickCount64() > giveUp) return false;
    Sleep(20);
  }
  return true;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

struct WindowSearch {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK AddWindowOfProcess(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.process) search.found.push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(DWORD process) {
  WindowSearch search{process, {}};
  EnumWindows(AddWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The shell's rule for a window's own task-bar button.
bool HasTaskBarButton(HWND window) {
  const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  if (!IsWindowVisible(window)) return false;
  if ((extended & WS_EX_APPWINDOW) != 0) return true;
  return GetWindow(window, GW_OWNER) == nullptr && (extended & WS_EX_TOOLWINDOW) == 0;
}

class Program {
 public:
  // Started with the show state `show` in its start-up information, or none.
  Program(const std::wstring& path, std::optional<WORD> show) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (show) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = *show;
    }
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_)) {
      std::printf("FAIL: cannot start the program (error %lu)\n", GetLastError());
      ++failures;
    }
  }
  ~Program() {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 3);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  bool Started() const { return process_.hProcess != nullptr; }

  std::vector<HWND> Windows() const { return TopLevelWindowsOf(process_.dwProcessId); }

  // The main window, shown or not.
  HWND MainWindow() const {
    for (const HWND window : Windows()) {
      if (TextOf(window) == L"Form1") return window;
    }
    return nullptr;
  }
  // The windows that get a button.
  std::vector<HWND> Buttons() const {
    std::vector<HWND> buttons;
    for (const HWND window : Windows()) {
      if (HasTaskBarButton(window)) buttons.push_back(window);
    }
    return buttons;
  }
  // The one window with a button, once there is exactly one.
  HWND Button() const {
    const std::vector<HWND> buttons = Buttons();
    return buttons.size() == 1 ? buttons.front() : nullptr;
  }

  void Report(const char* moment) const {
    std::printf("%s:\n", moment);
    for (const HWND window : Windows()) {
      const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
      // Hidden windows the toolkit and the system make for themselves are left out.
      if (!IsWindowVisible(window) && !IsIconic(window) && window != MainWindow() &&
          !HasOwned(window)) {
        continue;
      }
      std::printf("  \"%s\"%s%s%s%s%s%s%s\n", Narrow(TextOf(window)).c_str(),
                  IsWindowVisible(window) ? " visible" : " hidden",
                  GetWindow(window, GW_OWNER) != nullptr ? " owned" : " unowned",
                  (extended & WS_EX_TOOLWINDOW) != 0 ? " tool-window" : "",
                  (extended & WS_EX_APPWINDOW) != 0 ? " app-window" : "",
                  IsIconic(window) ? " minimised" : "", IsZoomed(window) ? " maximised" : "",
                  HasTaskBarButton(window) ? " -> task-bar button" : "");
    }
  }

  // Closes the program from its button's menu; true when it then ends with exit code 0.
  bool CloseFromButton() const {
    const HWND button = Button();
    if (button == nullptr) return false;
    PostMessageW(button, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (WaitForSingleObject(process_.hProcess, 60'000) != WAIT_OBJECT_0) return false;
    DWORD code = 1;
    GetExitCodeProcess(process_.hProcess, &code);
    std::printf("exit code %lu\n", code);
    return code == 0;
  }

  void WaitUntilIdle() const { WaitForInputIdle(process_.hProcess, 60'000); }

  // Whether the main window came up shown; the program then waits for input.
  bool WaitUntilShown() const {
    const bool shown = Until([this] {
      const HWND main = MainWindow();
      return main != nullptr && IsWindowVisible(main);
    });
    WaitUntilIdle();
    return shown;
  }

 private:
  bool HasOwned(HWND owner) const {
    for (const HWND window : Windows()) {
      if (GetWindow(window, GW_OWNER) == owner) return true;
    }
    return false;
  }

  PROCESS_INFORMATION process_{};
};

// The large icon the window shows, as the shell asks for it.
HICON WindowIcon(HWND window) {
  DWORD_PTR icon = 0;
  SendMessageTimeoutW(window, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 10'000, &icon);
  if (icon == 0) icon = GetClassLongPtrW(window, GCLP_HICON);
  return reinterpret_cast<HICON>(icon);
}

// Whether the window's icon is the program's icon group MAINICON at the same size; nothing
// when the system hands another process no icon of the window to compare (Wine keeps icons
// to the process that made them).
std::optional<bool> ShowsMainIcon(HWND window, const std::wstring& program) {
  const std::optional<IconPixels> shown = PixelsOf(WindowIcon(window));
  if (!shown || shown->width == 0) {
    std::printf("icon: the system gives this process none of the window's icons to compare\n");
    return std::nullopt;
  }
  HMODULE file = LoadLibraryExW(program.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (file == nullptr) return false;
  auto* stored =
      static_cast<HICON>(LoadImageW(file, L"MAINICON", IMAGE_ICON, shown->width, shown->height, 0));
  const std::optional<IconPixels> expected = PixelsOf(stored);
  if (stored != nullptr) DestroyIcon(stored);
  FreeLibrary(file);
  const bool same = expected && *expected == *shown;
  std::printf("icon: %ldx%ld, %s the icon group MAINICON of the file\n", shown->width,
              shown->height, same ? "the pixels of" : "NOT");
  return same;
}

void PressKeys(std::initializer_list<WORD> chord) {
  std::vector<INPUT> inputs;
  for (const WORD key : chord) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = chord.end(); key != chord.begin();) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::optional<std::wstring> ClipboardText() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = characters;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The text of the field that has the focus, copied to the clipboard with the keys for it (and
// the selection that makes undone after).
std::optional<std::wstring> FocusedFieldText() {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  PressKeys({VK_CONTROL, 'A'});
  PressKeys({VK_CONTROL, 'C'});
  std::optional<std::wstring> text;
  Until([&text] { return (text = ClipboardText()).has_value(); });
  PressKeys({VK_END});
  return text;
}

bool IsForeground(HWND window) {
  return GetForegroundWindow() == window;
}

// The program's one button, reading `title`, with the icon MAINICON; the main window "Form1".
void CheckButton(const std::wstring& path, const std::wstring& title, const std::wstring& shown) {
  Program program(path, std::nullopt);
  if (!program.Started()) return;
  Check(program.WaitUntilShown(), "the main window \"Form1\" is shown");
  program.Report("shown");
  const std::vector<HWND> buttons = program.Buttons();
  Check(buttons.size() == 1, "exactly one window of the program has a task-bar button");
  if (buttons.size() != 1) return;
  std::printf("button: \"%s\"\n", Narrow(TextOf(buttons.front())).c_str());
  Check(TextOf(buttons.front()) == title, "the button reads the application title");
  Check(buttons.front() != program.MainWindow(), "the button is not the main window's");
  if (const std::optional<bool> mainIcon = ShowsMainIcon(buttons.front(), path)) {
    Check(*mainIcon, "the button's icon is MAINICON");
  }
  // A screenshot may be taken while the file `shown` exists: made here, removed by its taker.
  if (!shown.empty()) {
    if (HANDLE file = CreateFileW(shown.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      Check(Until([&] { return GetFileAttributesW(shown.c_str()) == INVALID_FILE_ATTRIBUTES; }),
            "the screenshot is taken");
    }
  }
  Check(program.CloseFromButton(), "the button's Close ends the program with exit code 0");
}

// Minimised and restored: the main window goes and comes back with the focus where it was.
void CheckMinimize(const std::wstring& path) {
  Program program(path, std::nullopt);
  if (!program.Started()) return;
  Check(program.WaitUntilShown(), "the main window is shown");
  const HWND main = program.MainWindow();
  const HWND button = program.Button();
  Check(button != nullptr, "one window has the button");
  if (main == nullptr || button == nullptr) return;
  SetForegroundWindow(main);
  Check(Until([&] { return IsForeground(main); }), "the main window is in the foreground");
  // The focus to the percent field, which takes a new text.
  PressKeys({VK_TAB});
  PressKeys({'7'});
  Check(FocusedFieldText() == L"7", "Tab and 7 give the percent field \"7\"");

  PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Check(Until([&] { return IsIconic(button) && (!IsWindowVisible(main) || IsIconic(main)); }),
        "the main window's minimise box minimises the application to its button");
  program.Report("minimised");
  Check(!IsWindowVisible(main), "the minimised application's main window is hidden");

  PostMessageW(button, WM_SYSCOMMAND, SC_RESTORE, 0);
  Check(Until([&] { return IsWindowVisible(main) && !IsIconic(button); }),
        "restoring the button brings the main window back");
  program.Report("restored");
  Check(!IsIconic(main) && !IsZoomed(main), "the main window is back in its normal state");
  Check(Until([&] { return IsForeground(main); }), "the main window is active again");
  const std::optional<std::wstring> text = FocusedFieldText();
  std::printf("focused field after the restore: \"%s\"\n",
              text ? Narrow(*text).c_str() : "(nothing copied)");
  // The amount field, where the focus starts, still reads "100".
  Check(text == L"7", "the focus is back on the percent field");
  Check(program.CloseFromButton(), "the button's Close ends the program with exit code 0");
}

// The error box: owned by the application window, so that the program keeps its one button.
void CheckErrorBox(const std::wstring& path) {
  Program program(path, std::nullopt);
  if (!program.Started()) return;
  Check(program.WaitUntilShown(), "the main window is shown");
  const HWND main = program.MainWindow();
  SetForegroundWindow(main);
  Check(Until([&] { return IsForeground(main); }), "the main window is in the foreground");
  // The amount field offers its whole text for replacing: "abc" is no whole number.
  for (const WORD key : std::initializer_list<WORD>{'A', 'B', 'C', VK_RETURN}) PressKeys({key});
  HWND box = nullptr;
  Check(Until([&] {
          box = GetForegroundWindow();
          return box != main && TextOf(box) == L"deposit" && IsWindowVisible(box);
        }),
        "the error box \"deposit\" comes up");
  program.Report("error box shown");
  Check(GetWindow(box, GW_OWNER) != nullptr, "the error box is owned");
  Check(program.Buttons().size() == 1, "the program still has exactly one task-bar button");
  PressKeys({VK_RETURN});
  Check(Until([&] { return !IsWindow(box) || !IsWindowVisible(box); }), "OK closes the box");
  Check(program.CloseFromButton(), "the button's Close ends the program with exit code 0");
}

void CheckStartedMaximized(const std::wstring& path) {
  Program program(path, SW_SHOWMAXIMIZED);
  if (!program.Started()) return;
  Check(program.WaitUntilShown(), "the main window is shown");
  program.Report("started with SW_SHOWMAXIMIZED");
  Check(IsZoomed(program.MainWindow()), "the main window is maximised");
  const HWND button = program.Button();
  Check(button != nullptr && !IsZoomed(button) && !IsIconic(button),
        "the button's window is shown, neither maximised nor minimised");
  Check(program.CloseFromButton(), "the button's Close ends the program with exit code 0");
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

void CheckStartedMinimizedInactive(const std::wstring& path) {
  // A window of the probe's own in the foreground, which the program must leave there.
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PlainWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TaskBarProbe";
  RegisterClassW(&windowClass);
  const HWND own = CreateWindowExW(0, windowClass.lpszClassName, L"probe", WS_OVERLAPPEDWINDOW, 600,
                                   400, 200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  ShowWindow(own, SW_SHOWNORMAL);
  SetForegroundWindow(own);
  const bool ownInFront = Until([&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return IsForeground(own);
  });
  Check(ownInFront, "the probe's own window is in the foreground");

  Program program(path, SW_SHOWMINNOACTIVE);
  if (!program.Started()) return;
  Check(Until([&] { return program.Button() && IsIconic(program.Button()); }),
        "the program's button shows, minimised");
  program.WaitUntilIdle();
  program.Report("started with SW_SHOWMINNOACTIVE");
  const HWND main = program.MainWindow();
  Check(main != nullptr && !IsWindowVisible(main), "the main window is not shown");
  Check(IsForeground(own), "the foreground window is still the probe's");

  const HWND button = program.Button();
  if (button == nullptr) return;
  PostMessageW(button, WM_SYSCOMMAND, SC_RESTORE, 0);
  Check(Until([&] { return IsWindowVisible(main) && !IsIconic(button); }),
        "restoring the button shows the main window");
  program.Report("restored");
  Check(!IsZoomed(main) && !IsIconic(main), "the main window is in its normal state");
  Check(program.CloseFromButton(), "the button's Close ends the program with exit code 0");
  DestroyWindow(own);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: task_bar_probe PROGRAM button TITLE "
                 "[FILE]|minimize|errorbox|maximized|minnoactive\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::wstring path = Widen(argv[1]);
  const std::string check = argv[2];
  if (check == "button" && (argc == 4 || argc == 5)) {
    CheckButton(path, Widen(argv[3]), argc == 5 ? Widen(argv[4]) : std::wstring());
  } else if (check == "minimize") {
    CheckMinimize(path);
  } else if (check == "errorbox") {
    CheckErrorBox(path);
  } else if (check == "maximized") {
    CheckStartedMaximized(path);
  } else if (check == "minnoactive") {
    CheckStartedMinimizedInactive(path);
  } else {
    std::fprintf(stderr, "task_bar_probe: unknown check %s\n", check.c_str());
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
