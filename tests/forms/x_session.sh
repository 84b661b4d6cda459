# shellcheck shell=bash
# The start-up shared by the end-to-end scripts: a virtual X screen of its own with a window
# manager (so that focus and activation work as on a desktop), the built program on it, and its
# orderly end. Sourced by a script that runs under `set -euo pipefail`; not run by itself.
#
# After x_session_start, DISPLAY names the new screen and session_dir is a scratch folder.
# After x_session_run_program, app is the program's process id and window its window "Form1".
# Everything started here is stopped, and the scratch folder removed, when the script exits.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Skips the calling script (exit code 77) when one of the named tools is not installed.
x_session_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

session_pids=()
session_dir=
x_session_cleanup() {
  local index
  # The program first, the screen last, so that nothing loses its display while it still runs.
  for ((index = ${#session_pids[@]} - 1; index >= 0; index--)); do
    kill "${session_pids[index]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [[ -z $session_dir ]] || rm -rf "$session_dir"
}
trap x_session_cleanup EXIT

# Starts Xvfb on the first free display from number $1 upward, then openbox on it. The screen
# is 1024x768 unless X_SESSION_SCREEN names another size (e.g. 1280x1024x24).
x_session_start() {
  local first=$1 number server ready tries
  session_dir=$(mktemp -d)
  ready=$session_dir/display-ready
  for number in $(seq "$first" $((first + 40))); do
    [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]] || continue
    : >"$ready"
    # Xvfb writes the display number to descriptor 3 once it takes connections; when another
    # server took the number in the meantime it exits instead, and the next number is tried.
    Xvfb ":$number" -screen 0 "${X_SESSION_SCREEN:-1024x768x24}" -nolisten tcp -displayfd 3 \
      3>"$ready" >/dev/null 2>&1 &
    server=$!
    tries=0
    while [[ ! -s $ready ]] && kill -0 "$server" 2>/dev/null && ((tries++ < 200)); do
      sleep 0.05
    done
    if [[ -s $ready ]]; then
      session_pids+=("$server")
      export DISPLAY=:$number
      break
    fi
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  done
  [[ -s $ready ]] || { echo "skipped: no free display"; exit 77; }

  openbox >/dev/null 2>&1 &
  session_pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.05
  done
  fail "the window manager did not start on $DISPLAY"
}

# Starts the program $1 and waits for its window "Form1".
x_session_run_program() {
  "$1" &
  app=$!
  session_pids+=("$app")
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) ||
    fail "no window named Form1"
  [[ -n $window ]] || fail "no window named Form1"
}

# Closes the window with the system's close key; the program must then end with exit code 0.
x_session_close_window() {
  local code=0
  # The window manager now and then misses a close key on a busy machine (the program never
  # sees it): the key is sent again, up to three times in all.
  local try
  for try in 1 2 3; do
    timeout 10 xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 ||
      fail "could not activate the window to close it"
    timeout 4 tail --pid="$app" -f /dev/null && break
  done
  timeout 10 tail --pid="$app" -f /dev/null || fail "still running after its window closed"
  wait "$app" || code=$?
  [[ $code == 0 ]] || fail "exit code $code"
}
