// A part of a test run in a child process of its own (POSIX only), for what ends the process
// or caps what it may use: the child is given the write end of a pipe, and the parent learns
// all that was written to it and how the child ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace forms_test {

struct ChildOutcome {
  int status = -1;      // as waitpid tells it; -1 where no child could be started
  std::string written;  // what the child wrote to its end of the pipe
};

// Runs `child(descriptor)` in a forked child, which then ends with the exit code it returns.
template <typename Child>
ChildOutcome RunInChild(Child&& child) {
  ChildOutcome outcome;
  int channel[2];
  if (pipe(channel) != 0) return outcome;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    const int code = child(channel[1]);
    std::fflush(nullptr);
    _exit(code);
  }
  close(channel[1]);
  char buffer[1 << 16];
  for (ssize_t got; pid > 0 && (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) outcome.written.append(buffer, static_cast<std::size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  close(channel[0]);
  while (pid > 0 && waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
  }
  return outcome;
}

}  // namespace forms_test
