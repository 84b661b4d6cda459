#!/usr/bin/env bash
# The system's requests to end, sent to the built program on a virtual screen under a window
# manager: SIGTERM, SIGINT and SIGHUP close its window as the close box does and it ends with
# exit code 0, also while a long Calculate run goes on (after the run) and while an error box
# is open; a signal that was ignored when the program started (nohup) stays ignored. Every
# check runs and reports; the script fails when one of them fails.
# Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
program=$1

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_require Xvfb xdotool xprop openbox
# Job control: a script's background jobs otherwise start with SIGINT ignored.
set -m
x_session_start 150

# The middle of each control used here, in the window's client area.
declare -A centre=(
  [Edit1]="136 114" [Edit2]="128 154" [Edit3]="128 194" [BitBtn1]="128 260" [BitBtn2]="404 428"
)
click() {
  # shellcheck disable=SC2086  # the centre is two numbers
  xdotool mousemove --window "$window" ${centre[$1]} click 1
}
# Puts the text $2 into the field $1 as a user types it.
type_into() {
  click "$1"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --clearmodifiers --delay 10 -- "$2"
}

# Starts the program, with the signals named in "$@" ignored as nohup ignores SIGHUP.
start() {
  local ignored
  for ignored in "$@"; do trap '' "$ignored"; done
  x_session_run_program "$program"
  main_thread=/proc/$app/task/$app
  for ignored in "$@"; do trap - "$ignored"; done
  timeout 10 xdotool windowactivate --sync "$window" >/dev/null ||
    fail "could not activate the window"
}

# The processor time so far of the program's main thread, in nanoseconds, into `ran`.
processor_time() {
  local _
  read -r ran _ <"$main_thread/schedstat"
}
# Whether the main thread waits (for input) now.
asleep() {
  local state _
  read -r _ _ state _ <"$main_thread/stat" && [[ $state == S ]]
}
# Waits until the program has used the processor since it had used `before` and has then been
# waiting at five looks in a row, 20 ms apart: the command it was given has ended.
wait_until_done() {
  local looks=0
  while ((looks < 5)); do
    sleep 0.02
    processor_time
    if ((ran > before)) && asleep; then looks=$((looks + 1)); else looks=0; fi
  done
}
# Lets the stopped program go on for a moment of a few milliseconds, then stops it again;
# `waited` tells whether its main thread was waiting at the end of the moment.
step() {
  local state _
  kill -CONT "$app"
  sleep 0.002
  waited=0
  if asleep; then waited=1; fi
  kill -STOP "$app"
  until read -r _ _ state _ <"$main_thread/stat" && [[ $state == T ]]; do sleep 0.001; done
  processor_time
}

failures=0
failed() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Waits up to $2 seconds for the program to end; checks its exit code 0 and that no window
# "Form1" is left, and tells how long it took. $1 names the check.
expect_orderly_end() {
  local name=$1 seconds=$2 code=0 start=${EPOCHREALTIME/[.,]/} took
  while kill -0 "$app" 2>/dev/null; do
    if ((${EPOCHREALTIME/[.,]/} - start > seconds * 1000000)); then
      failed "$name: still running ${seconds} s after the signal"
      kill -KILL "$app" 2>/dev/null || true
      break
    fi
    sleep 0.02
  done
  took=$(((${EPOCHREALTIME/[.,]/} - start) / 1000))
  wait "$app" || code=$?
  if [[ $code != 0 ]]; then
    failed "$name: exit code $code"
  elif xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1; then
    failed "$name: a window Form1 is still shown"
  else
    echo "ok: $name (ended after $took ms)"
  fi
}

for signal in TERM INT HUP; do
  start
  kill -s "$signal" "$app"
  expect_orderly_end "SIG$signal closes the window" 10
done

# During a long run no message is taken: the request waits for the run's end, as input does.
# The longest run there is lasts a fraction of a second on a fast machine, so the request is
# made to come in the middle of it on any machine: the run is timed once in the program's own
# processor time, then run again in moments of the test's own (SIGSTOP and SIGCONT) and
# stopped half-way through. It stays stopped for three progress intervals, so that it shows
# its progress as soon as it goes on, and the request, sent while it is stopped, arrives there.
start
type_into Edit2 -100
type_into Edit3 2147483647
processor_time
before=$ran
click BitBtn1
wait_until_done
run_time=$((ran - before))
# The area emptied, the same run again.
processor_time
before=$ran
click BitBtn2
wait_until_done
kill -STOP "$app"
processor_time
before=$ran
click BitBtn1
# The run has ended, or the click was lost, when the program waits at the end of 200 moments
# in a row: a run never waits, and a click reaches it in a few.
waits=0
while ((ran - before < run_time / 2 && waits < 200)); do
  step
  if ((waited)); then waits=$((waits + 1)); else waits=0; fi
done
if ((waits < 200)); then
  sleep 0.3
  kill -s TERM "$app"
  kill -CONT "$app"
  expect_orderly_end "SIGTERM during a long run ends the program after the run (sent after \
$(((ran - before) / 1000000)) of its $((run_time / 1000000)) ms of processor time)" 60
else
  failed "the long run was not seen running (it took $((run_time / 1000000)) ms of processor time)"
  kill -s TERM "$app"
  kill -CONT "$app"
  expect_orderly_end "SIGTERM after a long run" 60
fi

# An error box open: the request closes it along with the program.
start
type_into Edit1 abc
click BitBtn1
# The box's caption is the application's title, the program's file name up to a full stop.
title=$(basename "$program")
x_session_until xdotool search --onlyvisible --name "^${title%%.*}\$" >/dev/null ||
  fail "no error box"
kill -s TERM "$app"
expect_orderly_end "SIGTERM with an error box open" 10

# Started with SIGHUP ignored, the program keeps going on a hangup, and closes as usual. A
# signal it took would wake it: once it waits again with its window shown, it has let the
# hangup go.
start HUP
kill -s HUP "$app"
x_session_until x_session_quiet || true
if kill -0 "$app" 2>/dev/null && x_session_window_shown; then
  x_session_close_window
  echo "ok: SIGHUP ignored at the start stays ignored"
else
  code=0
  wait "$app" || code=$?
  failed "SIGHUP ignored at the start ended the program (exit code $code)"
fi

if ((failures > 0)); then
  echo "$failures of the signal checks failed"
  exit 1
fi
echo "all signal checks passed"
