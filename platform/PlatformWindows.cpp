#include "platform/Platform.h"

#include <windows.h>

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

}  // namespace platform
