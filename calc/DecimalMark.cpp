// The decimal separator of number texts, taken from the user's regional settings.
#include "calc/NumberText.h"
#include "platform/Platform.h"

namespace calc {

char DecimalMark = '.';

void ReadDecimalMark() {
  // Room for one byte and its terminator: a longer symbol does not fit and gives ".".
  char buffer[2] = {};
  const int written = platform::QueryDecimalSymbol(buffer, sizeof buffer);
  // An empty symbol would put a zero byte into every fraction, which ends the text there.
  DecimalMark = written >= 1 && buffer[0] != '\0' ? buffer[0] : '.';
}

}  // namespace calc
