#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Console.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include "LocaleData.h"
#endif

namespace platform {
namespace {

// The summary line of the window's default run, with its Russian words.
const std::string kSummary = "115,7625 увеличилась в 1,157625 раз";

// The file descriptor calls, which Windows names with an underscore.
#if defined(_WIN32)
int OpenForWriting(const std::string& path) {
  // In text mode, as a standard stream starts, so that the stream's own mode is what counts.
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_TEXT, _S_IREAD | _S_IWRITE);
}
int DescriptorOf(std::FILE* stream) {
  return _fileno(stream);
}
int Duplicate(int fd) {
  return _dup(fd);
}
int DuplicateOnto(int fd, int onto) {
  return _dup2(fd, onto);
}
int Close(int fd) {
  return _close(fd);
}
int MakePipe(int (&ends)[2]) {
  return _pipe(ends, 4096, _O_BINARY);
}
std::FILE* StreamOn(int fd) {
  return _fdopen(fd, "wb");
}
// Wine's C library at times reports a write into a pipe whose reader has gone with no system
// error at all (seen under load, and only there), which the program rightly takes for a
// failure of its own: under Wine the test counts that as the closed pipe. Asked at once after
// the write, before another system call.
bool WineLeftNoSystemError(int error) {
  const DWORD lastError = GetLastError();
  const unsigned long recorded = _doserrno;
  static const bool underWine =
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  SetLastError(lastError);
  return underWine && (error == EINVAL || error == EPIPE) && lastError == ERROR_SUCCESS &&
         recorded == 0;
}
#else
int OpenForWriting(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}
int DescriptorOf(std::FILE* stream) {
  return fileno(stream);
}
int Duplicate(int fd) {
  return dup(fd);
}
int DuplicateOnto(int fd, int onto) {
  return dup2(fd, onto);
}
int Close(int fd) {
  return close(fd);
}
int MakePipe(int (&ends)[2]) {
  return pipe(ends);
}
std::FILE* StreamOn(int fd) {
  return fdopen(fd, "wb");
}
bool WineLeftNoSystemError(int /*error*/) {
  return false;
}
#endif

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What reaches a file from a standard stream prepared by PrepareStandardStreams: the bytes
// as they were written, line ends included.
TEST(StandardStreamsTest, BytesReachTheFileAsWritten) {
  struct Case {
    const char* name;
    std::FILE* stream;
    std::string text;
  };
  const Case cases[] = {
      {"output", stdout, "100\n105\n110,25\n---------------\n" + kSummary + "\n\n"},
      {"errors", stderr, "deposit-schedule: 'абв' is not a valid integer value.\n"},
      {"a carriage return of its own", stdout, "a\r\nb\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = ::testing::TempDir() + "platform_console_stream.txt";
    const int fd = DescriptorOf(c.stream);
    std::fflush(c.stream);
    const int saved = Duplicate(fd);
    const int file = OpenForWriting(path);
    ASSERT_GE(saved, 0);
    ASSERT_GE(file, 0);
    DuplicateOnto(file, fd);
    Close(file);
    PrepareStandardStreams();
    std::fwrite(c.text.data(), 1, c.text.size(), c.stream);
    std::fflush(c.stream);
    // The stream goes back before anything is reported through it.
    DuplicateOnto(saved, fd);
    Close(saved);
    EXPECT_EQ(FileBytes(path), c.text);
    std::remove(path.c_str());
  }
}

// A real pipe whose reader has gone, written as the program writes its output: unbuffered,
// one large chunk. The program may ask at once or after an exception has carried the
// failure out of the writer.
TEST(ReaderWentAwayTest, WriteIntoAClosedPipe) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "emscripten's pipes live in the program's memory, and a write into one "
                  "whose reader has gone succeeds";
#endif
  PrepareStandardStreams();  // a closed pipe must not end the test with a signal
  for (const bool afterAnException : {false, true}) {
    SCOPED_TRACE(afterAnException ? "asked after an exception" : "asked at once");
    int ends[2] = {-1, -1};
    ASSERT_EQ(MakePipe(ends), 0);
    Close(ends[0]);
    std::FILE* stream = StreamOn(ends[1]);
    ASSERT_NE(stream, nullptr);
    std::setvbuf(stream, nullptr, _IONBF, 0);
    const std::string chunk(1 << 16, 'x');
    errno = 0;
    const std::size_t written = std::fwrite(chunk.data(), 1, chunk.size(), stream);
    const int error = errno;
    const bool wineLeftNoSystemError = WineLeftNoSystemError(error);
    if (afterAnException) {
      try {
        throw std::runtime_error(std::string(100, 'e'));
      } catch (const std::runtime_error&) {
      }
    }
    const bool gone = ReaderWentAway(error);
    std::fclose(stream);
    EXPECT_LT(written, chunk.size());
    EXPECT_TRUE(gone || wineLeftNoSystemError) << "errno " << error;
  }
}

#if defined(_WIN32)

// The C library leaves errno, the thread's last error and its own record of the system error
// (_doserrno); a closed pipe shows as EINVAL or EPIPE with a pipe's error in either.
TEST(ReaderWentAwayTest, TellsAClosedPipeByTheSystemError) {
  struct Case {
    int error;
    DWORD lastError;
    unsigned long recorded;
    bool expected;
  };
  const Case cases[] = {
      {EINVAL, ERROR_NO_DATA, ERROR_NO_DATA, true},
      {EINVAL, ERROR_BROKEN_PIPE, 0, true},
      {EINVAL, ERROR_PIPE_NOT_CONNECTED, 0, true},
      {EPIPE, ERROR_BROKEN_PIPE, ERROR_BROKEN_PIPE, true},
      // The last error overwritten since, the C library's record still there.
      {EINVAL, ERROR_SUCCESS, ERROR_NO_DATA, true},
      {EPIPE, ERROR_INSUFFICIENT_BUFFER, ERROR_BROKEN_PIPE, true},
      // A failure that left no system error, an invalid write and other failures are real
      // errors.
      {EINVAL, ERROR_SUCCESS, 0, false},
      {EPIPE, ERROR_SUCCESS, 0, false},
      {EINVAL, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER, false},
      {ENOSPC, ERROR_DISK_FULL, ERROR_DISK_FULL, false},
      {ENOSPC, ERROR_NO_DATA, ERROR_NO_DATA, false},
      {EBADF, ERROR_BROKEN_PIPE, ERROR_BROKEN_PIPE, false},
      {0, ERROR_NO_DATA, ERROR_NO_DATA, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "errno " << c.error << ", last error " << c.lastError
                                    << ", recorded " << c.recorded);
    _doserrno = c.recorded;
    SetLastError(c.lastError);
    const bool gone = ReaderWentAway(c.error);
    EXPECT_EQ(gone, c.expected);
  }
}

TEST(CommandLineTest, Utf16ArgumentsBecomeUtf8) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  };
  const Case cases[] = {
      {L"", ""},
      {L"100", "100"},
      {L"--decimal-mark=,", "--decimal-mark=,"},
      {L"\x0430\x0431\x0432", "абв"},
      {L"\x20AC", "€"},  // not in the ANSI code page of a Russian system
      {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {L"a\xD800"
       L"b",
       "a\xEF\xBF\xBD"
       "b"},  // an unpaired surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8FromUtf16(c.wide), c.utf8);
  }
}

// Read from the wide command line, the arguments of a plain run are those the C library split.
TEST(CommandLineTest, ArgumentsOfThisRunAsTheCLibrarySplitThem) {
  const std::vector<std::string> arguments = CommandLineArguments(__argc, __argv);
  ASSERT_EQ(arguments.size(), static_cast<std::size_t>(__argc));
  for (int i = 1; i < __argc; ++i) EXPECT_EQ(arguments[i], __argv[i]);
}

TEST(OutputCharsetTest, AlwaysUtf8) {
  const std::unique_ptr<OutputCharset> charset = LocaleOutputCharset();
  EXPECT_TRUE(charset->IsUtf8());
  EXPECT_EQ(charset->FromUtf8(kSummary), kSummary);
}

bool IsConsole(std::FILE* stream) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

// Each case runs in a process of its own, which ends through std::exit with 0 when the
// console showed UTF-8 during the run; the console's code page must be back afterwards. That
// process runs this test's body again up to its case, with standard error in a file of the
// test framework's, so the body asks only about standard output.
TEST(StandardStreamsDeathTest, ConsoleShowsUtf8ForTheRunOnly) {
  if (!IsConsole(stdout)) GTEST_SKIP() << "standard output is not a console";
  const UINT found = GetConsoleOutputCP();
  const UINT before = found == CP_UTF8 ? 866 : found;
  ASSERT_TRUE(SetConsoleOutputCP(before));
  for (const bool onlyErrors : {false, true}) {
    SCOPED_TRACE(onlyErrors ? "only standard error on the console" : "standard output on it");
    EXPECT_EXIT(
        {
          if (onlyErrors) {
            std::freopen("NUL", "wb", stdout);
            std::freopen("CONOUT$", "r+b", stderr);
          }
          PrepareStandardStreams();
          std::exit(GetConsoleOutputCP() == CP_UTF8 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(GetConsoleOutputCP(), before);
  }
  SetConsoleOutputCP(found);
}

#else

TEST(ReaderWentAwayTest, OnlyABrokenPipe) {
  struct Case {
    int error;
    bool expected;
  };
  const Case cases[] = {
      {EPIPE, true}, {EINVAL, false}, {EIO, false}, {ENOSPC, false}, {EBADF, false}, {0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ReaderWentAway(c.error), c.expected);
  }
}

// Each test sets LC_ALL, the strongest of the locale variables, and puts back what was there;
// the process's own locale must stay as it is throughout.
class LocaleEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv("LC_ALL")) savedLocale_ = value;
    processLocale_ = setlocale(LC_ALL, nullptr);
  }
  void TearDown() override {
    if (savedLocale_) {
      setenv("LC_ALL", savedLocale_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

  // Sets LC_ALL to the first of `names` that the machine has; false when it has none.
  // A locale counts as installed when the C library has both it and a converter from UTF-8
  // to its charset: a C library built for another machine may come without converters.
  static bool UseFirstInstalled(const std::vector<const char*>& names) {
    for (const char* name : names) {
      locale_t probe = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
      if (probe == static_cast<locale_t>(0)) continue;
      const iconv_t converter = iconv_open(nl_langinfo_l(CODESET, probe), "UTF-8");
      freelocale(probe);
      if (converter == reinterpret_cast<iconv_t>(-1)) continue;
      iconv_close(converter);
      setenv("LC_ALL", name, 1);
      return true;
    }
    return false;
  }

  void ExpectProcessLocaleUntouched() const {
    EXPECT_EQ(setlocale(LC_ALL, nullptr), processLocale_);
  }

 private:
  std::optional<std::string> savedLocale_;
  std::string processLocale_;
};

using OutputCharsetTest = LocaleEnvironmentTest;

std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The locales of the rows come with the package locales-all; a row whose locale is missing is
// skipped and named.
TEST_F(OutputCharsetTest, TextInTheLocalesCharset) {
  if (!CLibraryHasLocaleData()) GTEST_SKIP() << kNoLocaleData;
  struct Case {
    std::vector<const char*> locales;
    std::string text;
    std::string expected;
    bool utf8;
  };
  const std::string kCp1251Summary =
      "115,7625 \xF3\xE2\xE5\xEB\xE8\xF7\xE8\xEB\xE0\xF1\xFC \xE2 1,157625 \xF0\xE0\xE7";
  const std::string kKoi8Summary =
      "115,7625 \xD5\xD7\xC5\xCC\xC9\xDE\xC9\xCC\xC1\xD3\xD8 \xD7 1,157625 \xD2\xC1\xDA";
  const Case cases[] = {
      // UTF-8 itself, and the plain locales, whose users have named no charset.
      {{"C"}, kSummary, kSummary, true},
      {{"POSIX"}, kSummary, kSummary, true},
      {{"C.UTF-8", "C.utf8"}, kSummary, kSummary, true},
      {{"ru_RU.UTF-8", "ru_RU.utf8"}, kSummary, kSummary, true},
      {{"ru_RU.CP1251"}, kSummary, kCp1251Summary, false},
      {{"ru_RU.KOI8-R"}, kSummary, kKoi8Summary, false},
      {{"ru_RU.CP1251"}, "", "", false},
      {{"ru_RU.CP1251"},
       kSummary + "\n\n" + kSummary + "\n",
       kCp1251Summary + "\n\n" + kCp1251Summary + "\n",
       false},
      // Characters the charset lacks: one "?" each, whatever their length in UTF-8.
      {{"ru_RU.KOI8-R"}, "a€b", "a?b", false},
      {{"ru_RU.CP1251"}, "x日😀y€", "x??y\x88", false},
      // Bytes that are no UTF-8: a stray byte, a character cut short inside the text and one
      // cut off by its end.
      {{"ru_RU.CP1251"},
       "\xFF"
       "а\xE2\x82"
       "b\xF0\x9F\x98",
       "?\xE0?b?",
       false},
      // A charset in which the text grows, past any first guess of its size.
      {{"zh_CN.GB18030"}, Repeated("ä", 5000), Repeated("\x81\x30\x8A\x31", 5000), false},
  };
  std::vector<std::string> missing;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locales.front());
    if (!UseFirstInstalled(c.locales)) {
      missing.push_back(c.locales.front());
      continue;
    }
    const std::unique_ptr<OutputCharset> charset = LocaleOutputCharset();
    EXPECT_EQ(charset->IsUtf8(), c.utf8);
    EXPECT_EQ(charset->FromUtf8(c.text), c.expected);
    ExpectProcessLocaleUntouched();
  }
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) names += " " + name;
    GTEST_SKIP() << "locales or their charset converters not installed:" << names;
  }
}

TEST_F(OutputCharsetTest, LocaleTheSystemLacksKeepsUtf8) {
  setenv("LC_ALL", "xx_NONE.UTF-8", 1);
  const std::unique_ptr<OutputCharset> charset = LocaleOutputCharset();
  EXPECT_TRUE(charset->IsUtf8());
  EXPECT_EQ(charset->FromUtf8(kSummary), kSummary);
}

using CommandLineTest = LocaleEnvironmentTest;

// The arguments arrive in the locale's charset and go on as UTF-8, so that a text echoed in a
// message comes back as typed.
TEST_F(CommandLineTest, ArgumentsFromTheLocalesCharset) {
  if (!CLibraryHasLocaleData()) GTEST_SKIP() << kNoLocaleData;
  struct Case {
    std::vector<const char*> locales;
    std::vector<std::string> argv;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // The bytes as they are, whatever they are.
      {{"C"}, {"deposit-schedule", "\xD0\xB0\xFF"}, {"deposit-schedule", "\xD0\xB0\xFF"}},
      {{"ru_RU.UTF-8", "ru_RU.utf8"}, {"deposit-schedule", "абв"}, {"deposit-schedule", "абв"}},
      {{"ru_RU.CP1251"},
       {"deposit-schedule", "--decimal-mark", "\xE0\xE1\xE2", "100"},
       {"deposit-schedule", "--decimal-mark", "абв", "100"}},
      // 0x98 is no character of CP1251.
      {{"ru_RU.CP1251"},
       {"deposit-schedule",
        "a\x98"
        "b"},
       {"deposit-schedule", "a?b"}},
      {{"ru_RU.KOI8-R"}, {"deposit-schedule", "\xC1\xC2\xD7"}, {"deposit-schedule", "абв"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locales.front());
    if (!UseFirstInstalled(c.locales)) continue;  // the charset test names what is missing
    std::vector<char*> argv;
    std::vector<std::string> bytes = c.argv;
    for (std::string& argument : bytes) argv.push_back(argument.data());
    EXPECT_EQ(CommandLineArguments(static_cast<int>(argv.size()), argv.data()), c.expected);
    ExpectProcessLocaleUntouched();
  }
}

#endif

}  // namespace
}  // namespace platform
