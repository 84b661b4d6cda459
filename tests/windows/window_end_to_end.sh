#!/usr/bin/env bash
# The Windows program as a user sees it, under Wine on a virtual X screen with a window manager
# and Qt's Windows platform: the window at its stored place and size; Enter in "сумма" appends
# the default run's lines with the decimal mark of the regional settings, "." in one run and ","
# in another; Clear (the button and Esc), Alt with the capital Cyrillic "О" but not the lowercase
# "о", and Tab and Shift+Tab in the tab order; "abc" brings the error box "deposit" with its
# message and OK, keeps the lines before it and leaves the window taking input; closing the
# window (Alt+F4 in one run, the window manager's close box in the other) ends the program with
# exit code 0. Every check of a run reports; the script fails when one of them fails.
# Usage: window_end_to_end.sh LOADER ARCH PREFIX PROGRAM PROBE
#   LOADER: Wine's loader for the program's word size; ARCH: win64 or win32, the kind of the
#   test's own Wine prefix PREFIX, made on first use; PROBE: window_rect_probe.exe.
# Exit code 77 (skipped) when the virtual screen, its tools or Wine are not installed.
set -euo pipefail
loader=$1 arch=$2 prefix=$3 program=$4 probe=$5
forms=$(dirname "${BASH_SOURCE[0]}")/../forms

# shellcheck source-path=SCRIPTDIR source=../forms/x_session.sh
source "$forms/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../forms/form1_session.sh
source "$forms/form1_session.sh"
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
x_session_require Xvfb xdotool xclip xprop xwininfo openbox setxkbmap
wine_session_require "$loader"

x_session_start 300
# Russian as the keyboard's second group, as the key checks expect; set before Wine starts,
# since Wine reads the keyboard's layout as it starts.
setxkbmap -layout us,ru
wine_session_start "$loader" "$arch" "$prefix"

# The program's window at its stored place, 175,112, with its stored outer size, 612 x 476,
# frame and title bar included, as the system has them (asked through the probe in the same
# session), and its client area shown on the screen exactly where the system has it: the X
# window that the window manager framed. Read once the window is settled: twice the same,
# with the program, the window manager and the X server waiting for more.
placement=
placement_settled() {
  local previous=$placement info
  info=$(xwininfo -id "$window")
  placement="$("$loader" "$probe" 2>&1 </dev/null | tr -d '\r' | tr '\n' ' ')screen $(
    awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
         /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {printf "%d %d %d %d", x, y, w, h}' \
      <<<"$info")"
  [[ $placement == "$previous" ]] && x_session_quiet
}
check_placement() {
  local name="the window at 175,112, 612 x 476 with its frame, its client area on the screen"
  local window_rect client_rect screen_rect
  x_session_until placement_settled || true
  window_rect=$(sed -n 's/.*window \([0-9 -]*[0-9]\) client.*/\1/p' <<<"$placement")
  client_rect=$(sed -n 's/.*client \([0-9 -]*[0-9]\) screen.*/\1/p' <<<"$placement")
  screen_rect=${placement##*screen }
  if [[ $window_rect == "175 112 612 476" && -n $client_rect && $client_rect == "$screen_rect" ]]
  then
    echo "ok: $name (client area $client_rect)"
  else
    check_failed "$name" "$placement"
  fi
}

check_clear_button() {
  start_from calculated
  click BitBtn2
  check "the Clear button empties the output area" ""
}

# "abc" in Edit1 and Enter: the error box, captioned with the application title, with the
# message and OK (copied with Ctrl+C, as from the system's message boxes: caption, text and
# buttons); the lines appended before it stay, and after OK the window calculates again.
check_error_box() {
  local name="\"abc\" in Edit1 brings the error box" box='' caption
  local -a shown_before
  local expected=$'---------------------------\ndeposit\n---------------------------\n'
  expected+=$'\'abc\' is not a valid integer value.\n---------------------------\n'
  expected+=$'OK   \n---------------------------\n'
  start_from calculated
  click Edit1
  keys ctrl+a
  type_text abc
  # The box is the program's window that comes up now: besides the main window the program
  # shows the application window, the task-bar button's, which Wine makes a window of 1 x 1.
  mapfile -t shown_before < <(xdotool search --pid "$app" --onlyvisible 2>/dev/null || true)
  keys Return
  error_box_shown() {
    box=$(xdotool search --pid "$app" --onlyvisible 2>/dev/null |
      grep -vxF -f <(printf '%s\n' "$window" "${shown_before[@]}") | head -n 1) || true
    [[ -n $box ]]
  }
  if ! x_session_until error_box_shown; then
    check_failed "$name" "no error box came"
    return
  fi
  caption=$(xprop -id "$box" -notype _NET_WM_NAME)
  if [[ $caption != '_NET_WM_NAME = "deposit"' ]]; then
    check_failed "$name" "its title bar says $caption"
  fi
  box_copied() {
    [[ $(xclip -selection clipboard -o 2>/dev/null) == "${expected%$'\n'}" ]]
  }
  timeout 10 xdotool windowactivate --sync "$box" >/dev/null || fail "could not activate the box"
  keys ctrl+c
  if x_session_until box_copied; then
    echo "ok: $name \"deposit\": 'abc' is not a valid integer value. [OK]"
  else
    check_failed "$name" "it copies as:"
    xclip -selection clipboard -o 2>/dev/null | sed 's/^/    /' || true
  fi
  keys Return
  error_box_gone() { ! xdotool search --pid "$app" --onlyvisible 2>/dev/null | grep -qx "$box"; }
  x_session_until error_box_gone || check_failed "$name" "Enter does not close the box"
  check "the lines before the error stay" "$schedule_100_5_3"
  click Edit1
  keys ctrl+a
  type_text 100
  keys Return
  check "after the error box the window calculates again" "$schedule_100_5_3$schedule_100_5_3"
}

# The window manager's close box, at the right end of its title bar: the program ends with 0.
# As with the close key, a click the window manager misses on a busy machine is made again
# while the window is still shown, up to three times in all.
close_with_close_box() {
  local info x y width right top bottom code=0 _
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  read -r _ right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//p' | tr -d ',')
  [[ -n ${bottom:-} ]] || fail "the window has no frame with a close box"
  for _ in 1 2 3; do
    x_session_window_shown || break
    xdotool mousemove $((x + width + right - 11)) $((y - top / 2)) click 1
    timeout 4 tail --pid="$app" -f /dev/null && break
  done
  x_session_window_shown && fail "the window is still shown after three clicks on its close box"
  wait "$app" || code=$?
  [[ $code == 0 ]] || fail "exit code $code after the close box"
}

# A point as the decimal mark: the window's place, its keys, Clear, the error box; Alt+F4.
wine_session_set_decimal_symbol .
wine_session_run_program "$program"
timeout 10 xdotool windowactivate --sync "$window" >/dev/null || fail "could not activate the window"
check_placement
form1_key_checks
check_clear_button
check_error_box
x_session_close_window
echo "ok: Alt+F4 ends the program with exit code 0"

# A comma as the decimal mark: Enter at start; the close box.
wine_session_set_decimal_symbol ,
wine_session_run_program "$program"
timeout 10 xdotool windowactivate --sync "$window" >/dev/null || fail "could not activate the window"
keys Return
check "Enter at start appends the schedule with a comma as the decimal mark" \
  "$first_line${schedule_100_5_3//./,}"
close_with_close_box
echo "ok: the close box ends the program with exit code 0"

if ((failures > 0)); then
  echo "$failures of the window's checks failed"
  exit 1
fi
echo "all of the window's checks passed"
