// The error classes of the calculation. Every error the user can see is an Exception
// carrying its message; the error box shows that message.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace calc {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // Throws this object as its own most-derived class.
  [[noreturn]] virtual void Raise() const = 0;

 private:
  std::string message_;
};

// A text that is no whole number in range. The message names the text; the text also goes
// along as it was, for a caller that shows it in a form of its own (a terminal, where its
// control bytes must not arrive raw).
class EConvertError final : public Exception {
 public:
  using Exception::Exception;
  EConvertError(std::string message, std::string text)
      : Exception(std::move(message)), text_(std::move(text)) {}
  // The rejected text, or empty when the error was made from a message alone.
  const std::string& Text() const noexcept { return text_; }
  [[noreturn]] void Raise() const override { throw *this; }

 private:
  std::string text_;
};

// Errors made from a fault of the machine rather than raised by the program itself.
class EExternal : public Exception {
 public:
  using Exception::Exception;
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
};

#define CALC_MATH_ERROR(Name)                                 \
  class Name final : public EMathError {                      \
   public:                                                    \
    using EMathError::EMathError;                             \
    [[noreturn]] void Raise() const override { throw *this; } \
  };
CALC_MATH_ERROR(EInvalidOp)
CALC_MATH_ERROR(EZeroDivide)
CALC_MATH_ERROR(EOverflow)
CALC_MATH_ERROR(EUnderflow)
#undef CALC_MATH_ERROR

}  // namespace calc
