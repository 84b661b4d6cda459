#include "platform/Platform.h"

#include <windows.h>

#include "platform/Console.h"

namespace platform {

int QueryDecimalSymbol(char* buffer, int capacity) {
  // Without LOCALE_NOUSEROVERRIDE, so a decimal symbol the user has set counts. A symbol
  // longer than the buffer makes the call fail.
  return GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, capacity);
}

void UseUserDefaultLocale() {
  SetThreadLocale(LOCALE_USER_DEFAULT);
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

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

bool ReaderWentAway(int) {
  return false;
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

}  // namespace platform
