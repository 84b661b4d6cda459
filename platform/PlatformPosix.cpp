#include "platform/Platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/Console.h"
#include "platform/Termination.h"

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

StartupShow StartupShowState() {
  // A POSIX starter has no say in how a window comes up.
  return StartupShow::kNormal;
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

namespace {

// Whether `codeset` names UTF-8 ("UTF-8", "utf8", in any case).
bool IsUtf8Codeset(std::string_view codeset) {
  std::string letters;
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return letters == "utf8";
}

// The codesets of the plain C and POSIX locales: their users have said nothing about a
// charset, and the program's texts stay UTF-8 for them.
bool IsPlainLocaleCodeset(std::string_view codeset) {
  return codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII";
}

// The charset of LC_CTYPE as the environment sets it, when texts must be converted to it;
// empty under UTF-8, the plain C locale and a locale the system does not have. The process's
// own locale is not touched: the number formatting of stdio stays as it is.
std::string ConvertedCodeset() {
  // An empty locale name makes the C library pick LC_ALL, else LC_CTYPE, else LANG.
  locale_t ctype = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (ctype == static_cast<locale_t>(0)) return {};
  const char* name = nl_langinfo_l(CODESET, ctype);
  std::string codeset = name != nullptr ? name : "";
  freelocale(ctype);
  if (codeset.empty() || IsUtf8Codeset(codeset) || IsPlainLocaleCodeset(codeset)) return {};
  return codeset;
}

// The length of the UTF-8 character that starts `text`: its lead byte's count, cut short at
// the first byte that does not continue it. A byte that leads nothing counts alone.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  std::size_t taken = 1;
  while (taken < length && taken < text.size() &&
         (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) {
    ++taken;
  }
  return taken;
}

// Converts texts between two charsets with iconv. A character the target lacks, or bytes that
// are no character of the source, come out as one "?".
class CharsetConversion {
 public:
  CharsetConversion(const char* to, const char* from, bool fromUtf8)
      : descriptor_(iconv_open(to, from)), fromUtf8_(fromUtf8) {}
  ~CharsetConversion() {
    if (IsOpen()) iconv_close(descriptor_);
  }
  CharsetConversion(const CharsetConversion&) = delete;
  CharsetConversion& operator=(const CharsetConversion&) = delete;

  bool IsOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view text) {
    // Room for a single-byte charset, which never needs more than its UTF-8; iconv asks for
    // more (E2BIG) where a character grows.
    output_.assign(text.size() + kSlack, '\0');
    used_ = 0;
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char* input = const_cast<char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
      const int error = Step(&input, &left);
      if (error == 0) break;
      // EILSEQ: a character the target lacks, or bytes that are no character; EINVAL: a
      // character cut off by the end of the text. Any other error ends the conversion.
      if (error != EILSEQ && error != EINVAL) break;
      const std::size_t skipped =
          error == EINVAL ? left
                          : (fromUtf8_ ? Utf8CharacterLength(std::string_view(input, left)) : 1);
      input += skipped;
      left -= skipped;
      WriteQuestionMark();
    }
    Step(nullptr, nullptr);  // back to the initial shift state, for charsets that have one
    output_.resize(used_);
    return std::move(output_);
  }

 private:
  static constexpr std::size_t kSlack = 16;

  // One call of iconv on the rest of the input (nullptr: the shift back to the initial
  // state), the output grown for as long as it lacks room. Returns 0 or iconv's errno.
  int Step(char** input, std::size_t* left) {
    for (;;) {
      char* next = output_.data() + used_;
      std::size_t room = output_.size() - used_;
      const std::size_t result = iconv(descriptor_, input, left, &next, &room);
      used_ = static_cast<std::size_t>(next - output_.data());
      if (result != static_cast<std::size_t>(-1)) return 0;
      if (errno != E2BIG) return errno;
      output_.resize(2 * output_.size());
    }
  }

  // The "?" goes through iconv too, so that a charset with shift states stays in step.
  void WriteQuestionMark() {
    char mark[] = "?";
    char* input = mark;
    std::size_t left = 1;
    if (Step(&input, &left) == 0) return;
    if (used_ == output_.size()) output_.resize(2 * output_.size());
    output_[used_++] = '?';
  }

  iconv_t descriptor_;
  bool fromUtf8_;
  std::string output_;
  std::size_t used_ = 0;
};

class Utf8Output final : public OutputCharset {
 public:
  std::string FromUtf8(std::string_view text) override { return std::string(text); }
  bool IsUtf8() const override { return true; }
};

class ConvertedOutput final : public OutputCharset {
 public:
  explicit ConvertedOutput(std::unique_ptr<CharsetConversion> conversion)
      : conversion_(std::move(conversion)) {}
  std::string FromUtf8(std::string_view text) override { return conversion_->Convert(text); }
  bool IsUtf8() const override { return false; }

 private:
  std::unique_ptr<CharsetConversion> conversion_;
};

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  const std::string codeset = ConvertedCodeset();
  if (codeset.empty()) return arguments;
  CharsetConversion toUtf8("UTF-8", codeset.c_str(), /*fromUtf8=*/false);
  // A charset iconv does not know: the bytes go on as they are, as they would to the output.
  if (!toUtf8.IsOpen()) return arguments;
  for (std::string& argument : arguments) argument = toUtf8.Convert(argument);
  return arguments;
}

void PrepareStandardStreams() {
  // A closed pipe shows up as EPIPE from the write instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
}

bool ReaderWentAway(int error) {
  return error == EPIPE;
}

std::unique_ptr<OutputCharset> LocaleOutputCharset() {
  const std::string codeset = ConvertedCodeset();
  if (!codeset.empty()) {
    auto conversion = std::make_unique<CharsetConversion>(codeset.c_str(), "UTF-8",
                                                          /*fromUtf8=*/true);
    if (conversion->IsOpen()) return std::make_unique<ConvertedOutput>(std::move(conversion));
  }
  return std::make_unique<Utf8Output>();
}

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kTerminationSignalCount = std::size(kTerminationSignals);
// The handling each signal had before it was watched, and whether it is watched.
struct sigaction formerHandling[kTerminationSignalCount];
bool watched[kTerminationSignalCount] = {};
// Where the handler notes a request; set before any handler is installed.
volatile std::sig_atomic_t requestWriteEnd = -1;

extern "C" void NoteTerminationRequest(int) {
  // Only what is safe in a signal handler: one write, errno as it was. A pipe too full to
  // take the byte already tells that a request has come.
  const int savedError = errno;
  const char request = 1;
  [[maybe_unused]] const ssize_t written = write(requestWriteEnd, &request, 1);
  errno = savedError;
}

// Neither end is inherited by a program started from here, and neither blocks: the handler
// must never wait, nor Take once the pipe is empty.
bool PrepareRequestPipeEnd(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0 && flags != -1 &&
         fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

TerminationRequests::TerminationRequests() {
  int ends[2];
  if (pipe(ends) != 0) return;
  if (!PrepareRequestPipeEnd(ends[0]) || !PrepareRequestPipeEnd(ends[1])) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  requestWriteEnd = writeEnd_;
  struct sigaction noted = {};
  noted.sa_handler = NoteTerminationRequest;
  sigemptyset(&noted.sa_mask);
  noted.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kTerminationSignalCount; ++i) {
    if (sigaction(kTerminationSignals[i], nullptr, &formerHandling[i]) != 0) continue;
    if (formerHandling[i].sa_handler == SIG_IGN) continue;
    watched[i] = sigaction(kTerminationSignals[i], &noted, nullptr) == 0;
  }
}

TerminationRequests::~TerminationRequests() {
  for (std::size_t i = 0; i < kTerminationSignalCount; ++i) {
    if (watched[i]) sigaction(kTerminationSignals[i], &formerHandling[i], nullptr);
    watched[i] = false;
  }
  if (readEnd_ < 0) return;
  requestWriteEnd = -1;
  close(readEnd_);
  close(writeEnd_);
}

void TerminationRequests::Take() {
  if (readEnd_ < 0) return;
  char requests[64];
  while (read(readEnd_, requests, sizeof requests) > 0) {
  }
}

}  // namespace platform
