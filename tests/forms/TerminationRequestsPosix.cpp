/*
 * A table of named functions, each raising its signal in the calling thread.
 */
#include <signal.h>

#include <array>

#include "tests/forms/TerminationRequests.h"

namespace forms_test {

namespace {

// The signal is a template argument because `make` takes none.
template <int kSignal>
void Raise() {
  raise(kSignal);
}

constexpr std::array kSignals = {
    TerminationRequest{"SIGTERM", &Raise<SIGTERM>},
    TerminationRequest{"SIGINT", &Raise<SIGINT>},
    TerminationRequest{"SIGHUP", &Raise<SIGHUP>},
};

}  // namespace

std::span<const TerminationRequest> TerminationRequests() {
  // The array is static, so the span stays valid.
  return kSignals;
}

}  // namespace forms_test
