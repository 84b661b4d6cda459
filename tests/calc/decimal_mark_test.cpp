#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "calc/NumberText.h"
#include "platform/Platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "LocaleData.h"
#endif

namespace calc {
namespace {

// The mark read after the mark `before`, which it must replace.
char ReadAfter(char before) {
  DecimalMark = before;
  ReadDecimalMark();
  return DecimalMark;
}

#if defined(_WIN32)

// The symbol comes from the thread's locale, and for the user's own locale from the decimal
// symbol the user has set (sDecimal under HKCU\Control Panel\International). Each test puts
// back the thread locale it found.
class DecimalMarkTest : public ::testing::Test {
 protected:
  void SetUp() override { savedThreadLocale_ = GetThreadLocale(); }
  void TearDown() override {
    SetThreadLocale(savedThreadLocale_);
    DecimalMark = '.';
  }

  // A locale that is not the user's, so that the user's symbol does not apply to it.
  static LCID OtherThanUsers() {
    constexpr LCID kGerman = 0x0407;
    constexpr LCID kUnitedStates = 0x0409;
    return GetUserDefaultLCID() == kGerman ? kUnitedStates : kGerman;
  }

 private:
  LCID savedThreadLocale_ = 0;
};

// The user's decimal symbol, set while the object lives and put back after it. Every program
// of the user sees it meanwhile, so the object lives for one read only.
class UserSymbol {
 public:
  explicit UserSymbol(const char* symbol) {
    char found[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, found, sizeof found) > 0) {
      saved_ = found;
      set_ = SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol) != 0;
    }
  }
  ~UserSymbol() {
    if (set_) SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
  }
  UserSymbol(const UserSymbol&) = delete;
  UserSymbol& operator=(const UserSymbol&) = delete;

  bool IsSet() const { return set_; }

 private:
  std::string saved_;
  bool set_ = false;
};

TEST_F(DecimalMarkTest, ThreadLocaleGivesItsSymbol) {
  struct Case {
    LCID locale;
    const char* name;
    char expected;
  };
  const Case cases[] = {
      {0x0409, "en-US", '.'},
      {0x0809, "en-GB", '.'},
      {0x0407, "de-DE", ','},
      {0x0419, "ru-RU", ','},
  };
  for (const Case& c : cases) {
    // The user's own locale gives the symbol the user has set, whatever it is.
    if (c.locale == GetUserDefaultLCID()) continue;
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetThreadLocale(c.locale));
    EXPECT_EQ(ReadAfter(c.expected == '.' ? ',' : '.'), c.expected);
  }
}

// The path of a settings change: the user sets a symbol, the thread goes back to the user's
// locale, and the mark is read anew.
TEST_F(DecimalMarkTest, UserSymbolCountsAfterTheSettingsChange) {
  struct Case {
    const char* symbol;
    char expected;
  };
  const Case cases[] = {
      {";", ';'},
      {",", ','},
      {".", '.'},
      // A symbol of two characters does not fit the mark's one byte.
      {"<>", '.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    ASSERT_TRUE(SetThreadLocale(OtherThanUsers()));
    char mark = '\0';
    {
      const UserSymbol symbol(c.symbol);
      ASSERT_TRUE(symbol.IsSet());
      platform::UseUserDefaultLocale();
      mark = ReadAfter('/');
    }
    EXPECT_EQ(mark, c.expected);
  }
}

#else

// The decimal symbol comes from the locale environment of the process; each test sets LC_ALL
// and puts back what was there.
class DecimalMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv("LC_ALL")) savedLocale_ = value;
  }
  void TearDown() override {
    if (savedLocale_) {
      setenv("LC_ALL", savedLocale_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    DecimalMark = '.';
  }

  // The mark read under the locale `name`, starting from a mark that it must replace.
  static char ReadUnder(const char* name, char before) {
    setenv("LC_ALL", name, 1);
    return ReadAfter(before);
  }

  // The first of `names` that is installed, if any.
  static std::optional<std::string> Installed(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      try {
        std::locale probe(name);
        return name;
      } catch (const std::runtime_error&) {
      }
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> savedLocale_;
};

TEST_F(DecimalMarkTest, PointLocaleGivesPoint) {
  EXPECT_EQ(ReadUnder("C", ','), '.');
}

TEST_F(DecimalMarkTest, MissingLocaleGivesPoint) {
  EXPECT_EQ(ReadUnder("xx_NONE.UTF-8", ','), '.');
}

TEST_F(DecimalMarkTest, CommaLocaleGivesComma) {
  if (!platform::CLibraryHasLocaleData()) GTEST_SKIP() << platform::kNoLocaleData;
  const std::optional<std::string> name =
      Installed({"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "ru_RU.utf8", "fr_FR.UTF-8",
                 "fr_FR.utf8", "ru_RU.CP1251", "de_DE"});
  if (!name) GTEST_SKIP() << "no locale with a decimal comma is installed (e.g. locales-all)";
  EXPECT_EQ(ReadUnder(name->c_str(), '.'), ',');
}

TEST_F(DecimalMarkTest, SymbolOfTwoBytesGivesPoint) {
  if (!platform::CLibraryHasLocaleData()) GTEST_SKIP() << platform::kNoLocaleData;
  // These locales write the Arabic decimal separator, two bytes in UTF-8.
  const std::optional<std::string> name =
      Installed({"ps_AF.UTF-8", "ps_AF.utf8", "fa_IR.UTF-8", "fa_IR.utf8"});
  if (!name) GTEST_SKIP() << "no locale with a two-byte decimal symbol is installed";
  EXPECT_EQ(ReadUnder(name->c_str(), ','), '.');
}

#endif

}  // namespace
}  // namespace calc
