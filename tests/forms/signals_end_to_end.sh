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
declare -A centre=([Edit1]="136 114" [Edit2]="128 154" [Edit3]="128 194" [BitBtn1]="128 260")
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
  for ignored in "$@"; do trap - "$ignored"; done
  timeout 10 xdotool windowactivate --sync "$window" >/dev/null ||
    fail "could not activate the window"
}

# Whether the program has used the processor without a pause for a while: a run goes on.
busy() {
  local state _
  for _ in 1 2 3 4; do
    read -r _ _ state _ <"/proc/$app/stat" || return 1
    [[ $state == R ]] || return 1
    sleep 0.05
  done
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
start
type_into Edit2 -100
type_into Edit3 2147483647
click BitBtn1
for _ in $(seq 100); do
  busy && break
  sleep 0.02
done
if busy; then
  kill -s TERM "$app"
  expect_orderly_end "SIGTERM during a long run ends the program after the run" 60
else
  failed "the long run was not seen running"
  kill -s TERM "$app"
  expect_orderly_end "SIGTERM after a long run" 60
fi

# An error box open: the request closes it along with the program.
start
type_into Edit1 abc
click BitBtn1
# The box's caption is the application's title, the program's file name up to a full stop.
title=$(basename "$program")
timeout 10 xdotool search --sync --onlyvisible --name "^${title%%.*}\$" >/dev/null ||
  fail "no error box"
kill -s TERM "$app"
expect_orderly_end "SIGTERM with an error box open" 10

# Started with SIGHUP ignored, the program keeps going on a hangup, and closes as usual.
start HUP
kill -s HUP "$app"
sleep 0.5
if kill -0 "$app" 2>/dev/null; then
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
