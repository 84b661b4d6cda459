#include "platform/Platform.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/Console.h"

namespace platform {

int QueryDecimalSymbol(char* buffer, int capacity) {
  // An empty locale name makes the C library pick LC_ALL, else LC_NUMERIC, else LANG.
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0)) return 0;
  const char* symbol = nl_langinfo_l(RADIXCHAR, numeric);
  int written = 0;
  if (symbol != nullptr) {
    const auto length = static_cast<int>(std::strlen(symbol));
    if (length >= 1 && length + 1 <= capacity) {
      std::memcpy(buffer, symbol, static_cast<std::size_t>(length) + 1);
      written = length + 1;
    }
  }
  freelocale(numeric);
  return written;
}

void UseUserDefaultLocale() {
  // Every query above reads the environment anew; there is no thread locale to reset.
}

namespace {

// POSIX systems have neither a keyboard-type query nor a registry: the keyboard test fails
// and the machine-wide setting is never read.
class PosixMachineSettings final : public MachineSettings {
 public:
  int KeyboardType(int) override { return 0; }
  bool OpenRuntimeKey() override { return false; }
  void ReadFpuMaskValue(std::uint8_t (&)[4]) override {}
  void CloseRuntimeKey() override {}
};

}  // namespace

MachineSettings& SystemMachineSettings() {
  static PosixMachineSettings settings;
  return settings;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {
  // A closed pipe shows up as EPIPE from the write instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
}

bool ReaderWentAway(int error) {
  return error == EPIPE;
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
