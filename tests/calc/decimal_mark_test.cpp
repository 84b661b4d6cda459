#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "calc/NumberText.h"

namespace calc {
namespace {

// The decimal symbol comes from the locale environment of the process; each test sets LC_ALL
// and puts back what was there.
class DecimalMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "the symbol comes from the user's regional settings, not the environment";
#else
    if (const char* value = std::getenv("LC_ALL")) savedLocale_ = value;
#endif
  }
  void TearDown() override {
#if !defined(_WIN32)
    if (savedLocale_) {
      setenv("LC_ALL", savedLocale_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
#endif
    DecimalMark = '.';
  }

  // The mark read under the locale `name`, starting from a mark that it must replace.
  static char ReadUnder(const char* name, char before) {
#if !defined(_WIN32)
    setenv("LC_ALL", name, 1);
#endif
    DecimalMark = before;
    ReadDecimalMark();
    return DecimalMark;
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
  const std::optional<std::string> name =
      Installed({"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "ru_RU.utf8", "fr_FR.UTF-8",
                 "fr_FR.utf8", "ru_RU.CP1251", "de_DE"});
  if (!name) GTEST_SKIP() << "no locale with a decimal comma is installed (e.g. locales-all)";
  EXPECT_EQ(ReadUnder(name->c_str(), '.'), ',');
}

TEST_F(DecimalMarkTest, SymbolOfTwoBytesGivesPoint) {
  // These locales write the Arabic decimal separator, two bytes in UTF-8.
  const std::optional<std::string> name =
      Installed({"ps_AF.UTF-8", "ps_AF.utf8", "fa_IR.UTF-8", "fa_IR.utf8"});
  if (!name) GTEST_SKIP() << "no locale with a two-byte decimal symbol is installed";
  EXPECT_EQ(ReadUnder(name->c_str(), ','), '.');
}

}  // namespace
}  // namespace calc
