#!/usr/bin/env bash
# A copy of the built program under another name, alone in a folder, on a virtual screen
# under a window manager: its window "Form1" appears with its outer frame at 175,112 and
# 612 x 476, the task bar sees the application's title (the copy's name),
# a screenshot goes into the build folder (with ImageMagick), and closing the window ends the program with 0.
# Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
program=$1
screenshot=$2

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_require Xvfb xdotool xprop xwininfo openbox
x_session_start 90
# A user's copy needs nothing beside it.
mkdir "$session_dir/copy"
cp "$program" "$session_dir/copy/savings"
program=$session_dir/copy/savings
x_session_run_program "$program"

# The outer frame, once the window manager has framed it and the program has fitted it.
expected="175,112 612x476"
outer=
framed_as_expected() {
  local info left right top bottom x y width height
  info=$(xwininfo -id "$window")
  # Left, right, top and bottom of the frame that the window manager drew around the window.
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//p' | tr -d ',')
  [[ -n ${bottom:-} ]] || return 1
  x=$(($(awk '/Absolute upper-left X/ {print $4}' <<<"$info") - left))
  y=$(($(awk '/Absolute upper-left Y/ {print $4}' <<<"$info") - top))
  width=$(($(awk '/^ *Width:/ {print $2}' <<<"$info") + left + right))
  height=$(($(awk '/^ *Height:/ {print $2}' <<<"$info") + top + bottom))
  outer="$x,$y ${width}x$height"
  [[ $outer == "$expected" ]]
}
x_session_until framed_as_expected || true
[[ $outer == "$expected" ]] || fail "outer frame at $outer, not $expected"

# The task bar lists the application by its title and class, never by "Form1".
title=$(basename "$program")
title=${title%%.*}
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"$title\", \"$title\"" ||
  fail "$(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON_NAME | grep -q "= \"$title\"" ||
  fail "$(xprop -id "$window" _NET_WM_ICON_NAME)"
xprop -id "$window" _NET_WM_ICON | grep 'Icon' >/dev/null || fail "no icon on the window"

if command -v import >/dev/null; then
  import -window root "$screenshot"
else
  screenshot="(none: ImageMagick's import is not installed)"
fi

x_session_close_window
echo "window at $outer, screenshot in $screenshot, exit code 0"
