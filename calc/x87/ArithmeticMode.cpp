#include "calc/x87/ArithmeticMode.h"

namespace calc {

std::uint16_t DefaultControlWord = kStoredControlWord;

namespace {

using detail::unit;

// Bits 8-15 of the keyboard subtype that mark the keyboards for which the machine-wide
// setting is read.
bool IsMaskSettingKeyboard(platform::MachineSettings& settings) {
  constexpr int kJapaneseKeyboard = 7;
  if (settings.KeyboardType(0) != kJapaneseKeyboard) return false;
  const int subtypeHigh = (settings.KeyboardType(1) >> 8) & 0xFF;
  return subtypeHigh == 0x0D || subtypeHigh == 0x04;
}

// The faults in the order in which one step reports them, with their exception codes.
struct ReportedFault {
  FaultFlags flag;
  std::uint32_t exceptionCode;
};
constexpr ReportedFault kReportOrder[] = {
    {kFaultInvalid, kStatusFloatInvalidOperation}, {kFaultZeroDivide, kStatusFloatDivideByZero},
    {kFaultDenormal, kStatusFloatDenormalOperand}, {kFaultOverflow, kStatusFloatOverflow},
    {kFaultUnderflow, kStatusFloatUnderflow},      {kFaultInexact, kStatusFloatInexactResult},
};

}  // namespace

void InitArithmetic() {
  InitArithmetic(platform::SystemMachineSettings());
}

void InitArithmetic(platform::MachineSettings& settings) {
  DefaultControlWord = kStoredControlWord;
  if (IsMaskSettingKeyboard(settings) && settings.OpenRuntimeKey()) {
    // The buffer starts as the stored word; a failed read leaves it so.
    std::uint8_t buffer[4] = {static_cast<std::uint8_t>(DefaultControlWord & 0xFF),
                              static_cast<std::uint8_t>(DefaultControlWord >> 8), 0, 0};
    settings.ReadFpuMaskValue(buffer);
    settings.CloseRuntimeKey();
    const std::uint32_t value =
        buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
    // Only the six masks can be changed; precision and rounding stay as stored.
    DefaultControlWord = static_cast<std::uint16_t>((DefaultControlWord & 0xFFC0) | (value & 0x3F));
  }
  ResetArithmetic();
}

void ResetArithmetic() {
  unit.controlWord = DefaultControlWord;
  unit.status = 0;
}

std::unique_ptr<EMathError> ErrorForFault(std::uint32_t exceptionCode) {
  switch (exceptionCode) {
    case kStatusFloatDivideByZero:
      return std::make_unique<EZeroDivide>("Floating point division by zero");
    case kStatusFloatOverflow:
      return std::make_unique<EOverflow>("Floating point overflow");
    case kStatusFloatUnderflow:
    case kStatusFloatDenormalOperand:
      return std::make_unique<EUnderflow>("Floating point underflow");
    case kStatusFloatInvalidOperation:
    case kStatusFloatStackCheck:
    case kStatusFloatInexactResult:
    default:
      return std::make_unique<EInvalidOp>("Invalid floating point operation");
  }
}

std::uint32_t ExceptionCodeFor(FaultFlags reported) {
  for (const ReportedFault& fault : kReportOrder) {
    if (reported & fault.flag) return fault.exceptionCode;
  }
  return kStatusFloatInvalidOperation;
}

void detail::ReportFaults(FaultFlags reported) {
  // The unit is back in its start-up mode before the error object exists.
  ResetArithmetic();
  ErrorForFault(ExceptionCodeFor(reported))->Raise();
}

}  // namespace calc
