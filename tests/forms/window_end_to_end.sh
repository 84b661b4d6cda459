#!/usr/bin/env bash
# The built program on a virtual screen under a window manager: its window "Form1" appears
# with its outer frame at 175,112 and 612 x 476, the task bar sees the application's title,
# a screenshot goes into the build folder (with ImageMagick), and closing the window ends the program with 0.
# Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
program=$1
screenshot=$2

for tool in Xvfb xdotool xprop xwininfo openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

display=
for number in $(seq 90 130); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then
    display=:$number
    break
  fi
done
[[ -n $display ]] || { echo "skipped: no free display"; exit 77; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$program" &
app=$!
pids+=("$app")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) ||
  fail "no window named Form1"

# The outer frame, once the window manager has framed it and the program has fitted it.
expected="175,112 612x476"
outer=
for _ in $(seq 100); do
  info=$(xwininfo -id "$window")
  # Left, right, top and bottom of the frame that the window manager drew around the window.
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//p' | tr -d ',')
  [[ -n ${bottom:-} ]] || { sleep 0.05; continue; }
  x=$(($(awk '/Absolute upper-left X/ {print $4}' <<<"$info") - left))
  y=$(($(awk '/Absolute upper-left Y/ {print $4}' <<<"$info") - top))
  width=$(($(awk '/^ *Width:/ {print $2}' <<<"$info") + left + right))
  height=$(($(awk '/^ *Height:/ {print $2}' <<<"$info") + top + bottom))
  outer="$x,$y ${width}x$height"
  [[ $outer == "$expected" ]] && break
  sleep 0.05
done
[[ $outer == "$expected" ]] || fail "outer frame at $outer, not $expected"

# The task bar lists the application by its title and class, never by "Form1".
title=$(basename "$program")
title=${title%%.*}
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"$title\", \"$title\"" ||
  fail "$(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON_NAME | grep -q "= \"$title\"" ||
  fail "$(xprop -id "$window" _NET_WM_ICON_NAME)"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon' || fail "no icon on the window"

if command -v import >/dev/null; then
  import -window root "$screenshot"
else
  screenshot="(none: ImageMagick's import is not installed)"
fi

xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
code=0
timeout 10 tail --pid="$app" -f /dev/null || fail "still running after its window closed"
wait "$app" || code=$?
[[ $code == 0 ]] || fail "exit code $code"
echo "window at $outer, screenshot in $screenshot, exit code 0"
