// The error classes of the calculation. Every error the user can see is an Exception
// carrying its message; the error box shows that message.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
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

// A text that is no whole number in range. The message echoes the text between quote marks
// and then says what is wrong with it; the error also tells where the text lies in it, for a
// caller that shows the text in a form of its own (a terminal, where its control bytes must
// not arrive raw; a window, where its direction must not turn the words around it).
class EConvertError final : public Exception {
 public:
  // An error made from a message alone: it echoes no text.
  using Exception::Exception;
  // The message "'TEXT'" and then `rest`.
  EConvertError(std::string_view text, std::string_view rest)
      : Exception(Echoing(text, rest)), textSize_(text.size()) {}

  bool EchoesText() const noexcept { return textSize_ != kNoText; }
  // The text between the quote marks, and the message after the closing one; both empty where
  // the message echoes no text.
  std::string_view Text() const noexcept {
    return EchoesText() ? std::string_view(Message()).substr(1, textSize_) : std::string_view();
  }
  std::string_view AfterText() const noexcept {
    return EchoesText() ? std::string_view(Message()).substr(textSize_ + 2) : std::string_view();
  }
  [[noreturn]] void Raise() const override { throw *this; }

 private:
  static constexpr std::size_t kNoText = std::string_view::npos;

  static std::string Echoing(std::string_view text, std::string_view rest) {
    std::string message;
    message.reserve(text.size() + rest.size() + 2);
    message += '\'';
    message += text;
    message += '\'';
    message += rest;
    return message;
  }

  std::size_t textSize_ = kNoText;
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
