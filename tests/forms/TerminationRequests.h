// The system's requests that the program end, made by a test as the system makes them. Where
// they come as POSIX signals: SIGTERM (a session that ends), SIGINT (an interrupt typed at the
// terminal) and SIGHUP (a terminal that closes), in TerminationRequestsPosix.cpp.
#pragma once

#include <span>

namespace forms_test {

struct TerminationRequest {
  const char* name;
  void (*make)();
};

// Every kind of request, the one of a session's end first.
std::span<const TerminationRequest> TerminationRequests();

}  // namespace forms_test
