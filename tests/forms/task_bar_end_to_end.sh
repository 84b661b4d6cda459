#!/usr/bin/env bash
# What a desktop's task bar learns from the running program on a virtual screen: exactly one
# window, titled "Form1"; its class leads to the desktop entry (WM_CLASS "deposit", "deposit"
# and the entry's StartupWMClass), through which desktops that label the button by application
# show "deposit" and the icon; and the icon at both of its sizes. Checks the desktop entry with
# desktop-file-validate where that is installed.
# Usage: task_bar_end_to_end.sh PROGRAM ENTRY ID (the built entry, named by the program's id).
# Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
program=$1
entry=$2
id=$3

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_require Xvfb xdotool xprop openbox

# The entry: named by the program's id, claiming the window class, with the program's icon.
class=deposit
[[ $(basename "$entry") == "$id.desktop" ]] || fail "the entry is $(basename "$entry")"
for line in "StartupWMClass=$class" "Name=$class" "Icon=$class" "Exec=$class"; do
  grep -qx "$line" "$entry" || fail "no line $line in $entry"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
else
  echo "note: desktop-file-validate is not installed; the entry was not validated"
fi

x_session_start 200
x_session_run_program "$program"

# The window manager lists one window of the program: the main window, with no second one
# to label the task-bar button.
listed() { xprop -root _NET_CLIENT_LIST | grep -q "$(printf '0x%x' "$window")"; }
x_session_until listed || true
ours=0
for id in $(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# *//p' | tr -d ','); do
  pid=$(xprop -id "$id" _NET_WM_PID | sed -n 's/.* = //p')
  [[ $pid == "$app" ]] && ours=$((ours + 1))
done
((ours == 1)) || fail "$ours windows of the program in the window manager's list"
[[ $(xdotool search --pid "$app" --onlyvisible | wc -l) == 1 ]] || fail "more than one visible window"

xprop -id "$window" _NET_WM_NAME | grep -qx '_NET_WM_NAME(UTF8_STRING) = "Form1"' ||
  fail "$(xprop -id "$window" _NET_WM_NAME)"
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"$class\", \"$class\"" ||
  fail "$(xprop -id "$window" WM_CLASS)"
# Qt 6.4 announces the desktop file name on Wayland only; should a later one name it on X11
# too, it must be the same entry.
for property in _KDE_NET_WM_DESKTOP_FILE _GTK_APPLICATION_ID; do
  value=$(xprop -id "$window" "$property")
  [[ $value == *"not found"* || $value == *"no such atom"* || $value == *"= \"$id\"" ]] || fail "$value"
done
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
[[ $icons == "Icon (32 x 32) Icon (64 x 64) " ]] || fail "window icons: $icons"

x_session_close_window
echo "one window \"Form1\" of class \"$class\", icons $icons; the entry claims the class"
