#include "platform/Platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Console.h"
#include "platform/Termination.h"

namespace platform {

int QueryDecimalSymbol(char* buffer, int capacity) {
  // Without LOCALE_NOUSEROVERRIDE, so a decimal symbol the user has set counts. A symbol
  // longer than the buffer makes the call fail.
  return GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, capacity);
}

void UseUserDefaultLocale() {
  SetThreadLocale(LOCALE_USER_DEFAULT);
}

StartupShow StartupShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  // Without STARTF_USESHOWWINDOW the show state is SW_SHOWDEFAULT: normal.
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return StartupShow::kNormal;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
      return StartupShow::kMaximized;
    case SW_SHOWMINNOACTIVE:
      return StartupShow::kMinimizedInactive;
    default:
      return StartupShow::kNormal;
  }
}

namespace {

class WindowsMachineSettings final : public MachineSettings {
 public:
  int KeyboardType(int which) override { return GetKeyboardType(which); }
  bool OpenRuntimeKey() override {
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Deposit\\RunTime", 0, KEY_QUERY_VALUE,
                         &key_) == ERROR_SUCCESS;
  }
  void ReadFpuMaskValue(std::uint8_t (&buffer)[4]) override {
    DWORD size = sizeof buffer;
    RegQueryValueExA(key_, "FPUMaskValue", nullptr, nullptr, buffer, &size);
  }
  void CloseRuntimeKey() override { RegCloseKey(key_); }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

MachineSettings& SystemMachineSettings() {
  static WindowsMachineSettings settings;
  return settings;
}

std::string Utf8FromUtf16(std::wstring_view text) {
  if (text.empty()) return {};
  const auto length = static_cast<int>(text.size());
  // Without WC_ERR_INVALID_CHARS an unpaired surrogate becomes U+FFFD instead of failing.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // Without the wide command line the C library's own arguments are all there is.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromUtf16(wide[i]));
  LocalFree(wide);
  return arguments;
}

namespace {

// The console's output code page before the run switched it to UTF-8; 0 while nothing has
// been switched.
UINT consoleCodePageBefore = 0;

void RestoreConsoleCodePage() {
  if (consoleCodePageBefore != 0) SetConsoleOutputCP(consoleCodePageBefore);
}

void RestoreConsoleCodePageAtExit() {
  // What stdio still holds is the run's output and must show in the run's code page.
  std::fflush(stdout);
  std::fflush(stderr);
  RestoreConsoleCodePage();
}

// Ctrl+C and the closing of the console end the process without the exit handlers; the code
// page comes back here, and the default handling goes on. Nothing is flushed: the stream
// may be locked by a write that the interrupt is to end.
BOOL WINAPI RestoreConsoleCodePageOnInterrupt(DWORD) {
  RestoreConsoleCodePage();
  return FALSE;
}

bool IsConsole(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void PrepareStandardStreams() {
  // The lines end in "\n" alone, in pipes, files and consoles alike.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Standard error starts without a buffer of its own, and the C library then hands a short
  // text to the system byte by byte: a console shows each byte of a UTF-8 character alone, as
  // a wrong character. Marked unbuffered, it takes the text in one piece (all but an odd last
  // byte, and a message ends in "\n").
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  // Both streams may show on the console, and a message echoes the user's texts.
  if (consoleCodePageBefore != 0 || !(IsConsole(stdout) || IsConsole(stderr))) return;
  const UINT before = GetConsoleOutputCP();
  if (before == 0 || before == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  consoleCodePageBefore = before;
  std::atexit(RestoreConsoleCodePageAtExit);
  SetConsoleCtrlHandler(RestoreConsoleCodePageOnInterrupt, TRUE);
}

namespace {

bool IsClosedPipeError(unsigned long code) {
  return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

bool ReaderWentAway(int error) {
  // The C library reports a pipe whose reader has gone as EINVAL (ERROR_NO_DATA, "the pipe is
  // being closed") or as EPIPE; the system error tells it from a write that was invalid. The
  // thread's last error is the write's own only until the next system call; the C library
  // keeps the system error of its last failure, which outlasts the unwinding of an exception.
  if (error != EINVAL && error != EPIPE) return false;
  const DWORD lastError = GetLastError();
  const unsigned long recorded = _doserrno;
  return IsClosedPipeError(lastError) || IsClosedPipeError(recorded);
}

namespace {

class Utf8Output final : public OutputCharset {
 public:
  std::string FromUtf8(std::string_view text) override { return std::string(text); }
  bool IsUtf8() const override { return true; }
};

}  // namespace

std::unique_ptr<OutputCharset> LocaleOutputCharset() {
  return std::make_unique<Utf8Output>();
}

// A windowed program has no console whose control events would reach it: the system asks it
// to end through messages to its windows (a close, the end of the session), which the
// toolkit takes. There is nothing to watch besides.
TerminationRequests::TerminationRequests() = default;
TerminationRequests::~TerminationRequests() = default;
void TerminationRequests::Take() {}

}  // namespace platform
