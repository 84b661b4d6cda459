// The rare part of the rounding funnel: results at the top of the range, overflowing ones and
// those below the normal range.
#include "calc/x87/Rounding.h"

namespace calc::x87 {

template <class Destination>
typename Destination::Value RoundOutsideNormal(bool negative, int field, std::uint64_t significand,
                                               std::uint64_t rest, FaultFlags masks,
                                               FaultFlags& raised) {
  // First rounded at the destination's precision as if the exponent had no bounds.
  const Fixed kept = ShiftRightSticky(significand, rest, 64 - Destination::kDigits);
  const bool inexact = kept.fraction != 0;
  const bool up = RoundsUp(kept.whole, kept.fraction);
  const bool carries = up && kept.whole == Destination::kLargestSignificand;
  const int roundedField = field + (carries ? 1 : 0);

  if (roundedField > Destination::kMaxFiniteField) {
    raised |= kFaultOverflow;
    // Masked, the result is an infinity and so never exact.
    if (Masked(masks, kFaultOverflow) || (Destination::kReportedFaultDelivers && inexact))
      raised |= kFaultInexact;
    return Destination::Infinity(negative);
  }
  if (field >= 1) {  // the largest finite field, without a carry out of the significand
    const Rounded rounded = RoundSignificand<Destination>(field, significand, rest, raised);
    return Destination::PackNormal(negative, rounded.field, rounded.significand);
  }

  // Below the normal range: tiny unless the rounding with an unbounded exponent carries into
  // the smallest normal value.
  const bool tiny = roundedField < 1;
  if (tiny && !Masked(masks, kFaultUnderflow)) {
    raised |= kFaultUnderflow;
    if (Destination::kReportedFaultDelivers && inexact) raised |= kFaultInexact;
    return Destination::Zero(negative);
  }
  const Fixed grid = ShiftRightSticky(kept.whole, kept.fraction, 1 - field);
  if (grid.fraction != 0) {
    raised |= kFaultInexact;
    if (tiny) raised |= kFaultUnderflow;
  }
  return Destination::PackTiny(negative,
                               grid.whole + (RoundsUp(grid.whole, grid.fraction) ? 1 : 0));
}

template Extended RoundOutsideNormal<IntoExtended>(bool, int, std::uint64_t, std::uint64_t,
                                                   FaultFlags, FaultFlags&);
template double RoundOutsideNormal<IntoDouble>(bool, int, std::uint64_t, std::uint64_t, FaultFlags,
                                               FaultFlags&);

}  // namespace calc::x87
