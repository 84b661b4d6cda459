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

# Runs the calling script (its path and arguments given) once more under a session bus of its
# own, so that nothing reaches the desktop's buses, with a runtime folder of its own, where the
# accessibility bus puts its socket (without one it would take a fixed place in the home
# folder, shared with every other session), and exits with its exit code. The buses end with
# that run, and the folder is removed after it. In that run itself it returns at once.
x_session_own_bus() {
  [[ ${DEPOSIT_OWN_SESSION_BUS:-} != 1 ]] || return 0
  local runtime code=0
  runtime=$(mktemp -d)
  XDG_RUNTIME_DIR=$runtime DEPOSIT_OWN_SESSION_BUS=1 dbus-run-session -- "$@" \
    2> >(grep -v '^dbus-daemon\[' >&2) || code=$?
  rm -rf "$runtime"
  exit "$code"
}

# Whether display number $1 is in use by a server that is not ours.
x_session_display_taken() {
  [[ -e /tmp/.X11-unix/X$1 || -e /tmp/.X$1-lock ]]
}

# Starts Xvfb on the first free display from number $1 upward, then openbox on it. The screen
# is 1024x768 unless X_SESSION_SCREEN names another size (e.g. 1280x1024x24). Each wait lasts
# as long as what it waits for still runs; the test's own time limit bounds it.
x_session_start() {
  local first=$1 number server holder ready=
  session_dir=$(mktemp -d)
  for number in $(seq "$first" $((first + 40))); do
    ! x_session_display_taken "$number" || continue
    # Xvfb takes the number with its lock file, or exits when another server took it in the
    # meantime and the next number is tried. (Told to report its display instead, it would take
    # no lock, and two scripts that start at the same time could both take one number.) It is
    # ready once its lock names it and it takes a connection. Without -noreset it would reset
    # when that probing connection closes, and a client connecting during the reset (on a busy
    # machine, now and then the window manager) would be refused.
    Xvfb ":$number" -screen 0 "${X_SESSION_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
      >/dev/null 2>&1 &
    server=$!
    while kill -0 "$server" 2>/dev/null; do
      if xprop -display ":$number" -root >/dev/null 2>&1; then
        # A server answers. Xvfb writes its lock before it listens, so the lock names ours if
        # it is ours. If not, another server holds the number, or ours lost its lock to one
        # that was ending just then (its lock file removed with it): either way the number is
        # not ours, and ours is ended.
        holder=
        read -r holder 2>/dev/null <"/tmp/.X$number-lock" || true
        if [[ $holder == "$server" ]]; then
          ready=1
        else
          kill "$server" 2>/dev/null || true
        fi
        break
      fi
      sleep 0.05
    done
    if [[ -n $ready ]]; then
      session_pids+=("$server")
      export DISPLAY=:$number
      break
    fi
    wait "$server" 2>/dev/null || true
  done
  [[ -n $ready ]] || { echo "skipped: no free display"; exit 77; }

  openbox >/dev/null 2>&1 &
  session_pids+=($!)
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "${session_pids[-1]}" 2>/dev/null || fail "the window manager ended on $DISPLAY"
    sleep 0.05
  done
}

# Starts the program $1 (with the arguments that follow: a program that runs another, such as
# an emulator, with its own) and waits, while it runs, for its window "Form1".
x_session_run_program() {
  "$@" &
  app=$!
  session_pids+=("$app")
  window=
  until window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1) &&
    [[ -n $window ]]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended before it showed a window named Form1"
    sleep 0.05
  done
}

# Closes the window with the system's close key; the program must then end with exit code 0.
x_session_close_window() {
  local code=0 _
  # The window manager now and then misses a close key on a busy machine (the program never
  # sees it): while the window is still shown, the key is sent again, up to three times in
  # all. Once it is gone the program has as long as the test to end.
  for _ in 1 2 3; do
    x_session_window_shown || break
    if ! timeout 10 xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4; then
      x_session_window_shown && fail "could not activate the window to close it"
    fi
    timeout 4 tail --pid="$app" -f /dev/null && break
  done
  x_session_window_shown && fail "the window is still shown after three close keys"
  wait "$app" || code=$?
  [[ $code == 0 ]] || fail "exit code $code"
}

# Runs "$@" every 50 ms until it succeeds, and fails when a minute has gone by first: far
# longer than anything waited for takes even on a slow and busy machine, so that a check that
# never comes true ends with its own message instead of the test's time limit.
x_session_until() {
  local give_up=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < give_up)) || return 1
    sleep 0.05
  done
}

# Whether the program's main thread, the window manager and the X server all wait now: each has
# done all it was given, and the window stays as it is until something new comes.
x_session_quiet() {
  local pid state _
  for pid in "$app" "${session_pids[@]:0:2}"; do
    read -r _ _ state _ 2>/dev/null <"/proc/$pid/stat" && [[ $state == S ]] || return 1
  done
}

# Whether the program's window is still shown.
x_session_window_shown() {
  xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | grep -qx "$window"
}
