// The arithmetic mode: the control word under which every computation runs, the sticky
// fault flags, and the checked operations that turn a reported fault into an error.
#pragma once

#include <cstdint>
#include <memory>

#include <type_traits>

#include "calc/Exceptions.h"
#include "calc/x87/Extended.h"
#include "platform/Platform.h"

namespace calc {

// The control word loaded by every ResetArithmetic: fault masks in bits 0-5 (1 = silent),
// precision control 64 bits, rounding to nearest. Settled once by InitArithmetic.
inline constexpr std::uint16_t kStoredControlWord = 0x1332;
extern std::uint16_t DefaultControlWord;

// Settles DefaultControlWord from the machine-wide settings, then ResetArithmetic.
void InitArithmetic();
void InitArithmetic(platform::MachineSettings& settings);

// Clears every fault flag of the calling thread and loads DefaultControlWord.
void ResetArithmetic();

namespace detail {

// The arithmetic unit of each thread: the control word in force and the sticky fault flags.
// It is reached inline because every checked operation reads the one and updates the other.
struct ArithmeticUnit {
  std::uint16_t controlWord = kStoredControlWord;
  FaultFlags status = 0;
};
inline thread_local constinit ArithmeticUnit unit;

inline FaultFlags Masks() {
  return static_cast<FaultFlags>(unit.controlWord & kAllFaults);
}

// Runs ResetArithmetic and throws the error of the first of the `reported` faults.
[[gnu::cold]] void ReportFaults(FaultFlags reported);

}  // namespace detail

// The control word in force and the sticky fault flags of the calling thread.
inline std::uint16_t ControlWord() {
  return detail::unit.controlWord;
}
inline FaultFlags RaisedFaults() {
  return detail::unit.status;
}

// Operating-system exception codes of floating-point faults.
inline constexpr std::uint32_t kStatusFloatDenormalOperand = 0xC000008D;
inline constexpr std::uint32_t kStatusFloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kStatusFloatInexactResult = 0xC000008F;
inline constexpr std::uint32_t kStatusFloatInvalidOperation = 0xC0000090;
inline constexpr std::uint32_t kStatusFloatOverflow = 0xC0000091;
inline constexpr std::uint32_t kStatusFloatStackCheck = 0xC0000092;
inline constexpr std::uint32_t kStatusFloatUnderflow = 0xC0000093;

// A new error object of the class and message that a fault's exception code names.
std::unique_ptr<EMathError> ErrorForFault(std::uint32_t exceptionCode);

// The exception code of the fault that is reported first when one step raises `reported`:
// invalid, zero-divide, denormal, overflow, underflow, inexact.
std::uint32_t ExceptionCodeFor(FaultFlags reported);

// Records the faults a step raised; when any of them is reported under the mode in force,
// runs ResetArithmetic and throws the error that ErrorForFault gives.
inline void RaiseFaults(FaultFlags raised) {
  detail::unit.status |= raised;
  const auto reported = static_cast<FaultFlags>(raised & ~detail::unit.controlWord & kAllFaults);
  if (reported != 0) [[unlikely]]
    detail::ReportFaults(reported);
}

// The checked form of an x87 instruction: it runs under the mode in force, its faults are
// recorded, and a reported fault is thrown before anything else runs. For example
// Checked<x87::Multiply>(a, b) or Checked<x87::RoundToInteger>(value).
template <auto Instruction, typename... Operands>
inline auto Checked(Operands... operands) {
  FaultFlags raised = 0;
  const auto result = [&] {
    if constexpr (std::is_invocable_v<decltype(Instruction), Operands..., FaultFlags, FaultFlags&>)
      return Instruction(operands..., detail::Masks(), raised);
    else
      return Instruction(operands..., raised);
  }();
  RaiseFaults(raised);
  return result;
}

}  // namespace calc
