// The arithmetic mode: the control word under which every computation runs, the sticky
// fault flags, and the checked operations that turn a reported fault into an error.
#pragma once

#include <cstdint>
#include <memory>

#include "calc/Exceptions.h"
#include "calc/Extended.h"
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

// The control word in force and the sticky fault flags of the calling thread.
std::uint16_t ControlWord();
FaultFlags RaisedFaults();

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
void RaiseFaults(FaultFlags raised);

// The checked operations: the x87 instruction under the mode in force, its faults recorded,
// a reported fault thrown before anything else runs.
Extended ToExtended(std::int64_t value);  // exact, never faults
Extended ToExtended(double value);
double ToDouble(Extended value);
Extended Multiply(Extended a, Extended b);
Extended Divide(Extended dividend, Extended divisor);
Extended RoundToInteger(Extended value);
Ordering Compare(Extended a, Extended b);

inline Extended operator*(Extended a, Extended b) {
  return Multiply(a, b);
}
inline Extended operator/(Extended a, Extended b) {
  return Divide(a, b);
}

}  // namespace calc
