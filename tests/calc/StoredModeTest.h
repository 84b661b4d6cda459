// A fixture for tests that change the arithmetic mode or the decimal mark: every test starts
// in the stored mode with a point as decimal mark, and leaves the process so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"

namespace calc {

class StoredModeTest : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }

  // Makes `controlWord` the mode in force, as a machine-wide setting would at start-up.
  static void UseControlWord(std::uint16_t controlWord) {
    DefaultControlWord = controlWord;
    ResetArithmetic();
  }

 private:
  static void Restore() {
    DecimalMark = '.';
    UseControlWord(kStoredControlWord);
  }
};

}  // namespace calc
