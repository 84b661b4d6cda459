#!/usr/bin/env bash
# The built program at a scale factor of 2 on a 1280x1024 virtual screen under a window manager:
# the stored rectangle does not fit there, so the window is moved until its whole frame is on
# the screen, keeping its size; the Clear button is on the screen too, and a click on it
# reaches it (the output area is emptied). A screenshot goes to the path $2 (with ImageMagick).
# Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
program=$1
screenshot=$2

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_require Xvfb xdotool xclip xprop xwininfo openbox
export X_SESSION_SCREEN=1280x1024x24
x_session_start 130
export QT_SCALE_FACTOR=2
x_session_run_program "$program"

# The client area's place and size and the frame around it, in the screen's pixels, once the
# window manager has framed the window and the program has fitted it: twice the same, 100 ms
# apart, with the program, the window manager and the X server waiting for more.
client_and_frame() {
  local info
  info=$(xwininfo -id "$window")
  awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
       /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {printf "%d %d %d %d ", x, y, w, h}' \
    <<<"$info"
  xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}
previous=
current=
settled() {
  current=$(client_and_frame)
  [[ $(wc -w <<<"$current") == 8 && $current == "$previous" ]] && x_session_quiet && return
  previous=$current
  sleep 0.05
  return 1
}
x_session_until settled || true
read -r x y width height left right top bottom <<<"$current"
[[ -n ${bottom:-} ]] || fail "the window was not framed"
outer_x=$((x - left)) outer_y=$((y - top))
outer_width=$((width + left + right)) outer_height=$((height + top + bottom))
outer="$outer_x,$outer_y ${outer_width}x$outer_height"

# The whole frame on the screen, and the size kept: twice the stored 612 x 476, give or take
# the rounding of the frame's odd pixels to whole device-independent ones.
((outer_x >= 0 && outer_y >= 0 && outer_x + outer_width <= 1280 &&
  outer_y + outer_height <= 1024)) || fail "outer frame at $outer, off the 1280x1024 screen"
((outer_width >= 1222 && outer_width <= 1224 && outer_height >= 950 && outer_height <= 952)) ||
  fail "outer frame at $outer, not the stored size at twice the scale"

# The Clear button (216,416 377x25 in the client area) on the screen.
button_right=$((x + 2 * (216 + 377))) button_bottom=$((y + 2 * (416 + 25)))
((button_right <= 1280 && button_bottom <= 1024)) ||
  fail "the Clear button reaches to $button_right,$button_bottom, off the screen"

# The window as it opened.
if command -v import >/dev/null; then
  import -window root "$screenshot"
else
  screenshot="(none: ImageMagick's import is not installed)"
fi

# A click in its middle empties the output area: after it, a letter typed there is all of it.
timeout 10 xdotool windowactivate --sync "$window" || fail "could not activate the window"
xdotool mousemove --window "$window" $((2 * 404)) $((2 * 428)) click 1
xdotool mousemove --window "$window" $((2 * 404)) $((2 * 240)) click 1
xdotool type --delay 20 x
xdotool key --clearmodifiers ctrl+a ctrl+c
text=
copied() {
  text=$(xclip -selection clipboard -o 2>/dev/null || true)
  [[ -n $text ]]
}
x_session_until copied || true
[[ $text == x ]] || fail "the output area holds \"$text\" after a click on Clear and an x"

x_session_close_window
echo "window at $outer on the 1280x1024 screen at scale factor 2, Clear button within it," \
  "screenshot in $screenshot, exit code 0"
