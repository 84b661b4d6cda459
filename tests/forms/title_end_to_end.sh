#!/usr/bin/env bash
# The application title of copies of the built program under other names, as the window
# system has it on a virtual screen under a window manager: the main window's icon name, which
# a task bar shows for it, and the caption of the error box that "abc" in the first field
# brings. A name that starts with a full stop gives the empty title, and the box has an empty
# caption rather than the file name.
# Usage: title_end_to_end.sh PROGRAM
# Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
program=$1

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_require Xvfb xdotool xprop openbox
# xprop shows the UTF-8 of the window's texts as it is only under a UTF-8 locale.
export LC_ALL=C.UTF-8
x_session_start 280

# The value of the text property $2 of the window $1, without its quote marks; "(none)" where
# the window has no such property.
text_property() {
  local line
  line=$(xprop -id "$1" -notype "$2")
  case $line in
    "$2 = \""*\") line=${line#"$2 = \""} && printf '%s' "${line%\"}" ;;
    "$2 = ") ;;
    *) printf '(none)' ;;
  esac
}

# Each case: the copy's file name and the title it gets.
cases=(
  ".hidden" ""
  "CALC.V2" "Calc"
  "ВКЛАД.bin" "Вклад"
)
copies=$session_dir/copies
mkdir "$copies"
failures=0
failed() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  name=${cases[i]} title=${cases[i + 1]}
  cp "$program" "$copies/$name"
  x_session_run_program "$copies/$name"

  icon_name=$(text_property "$window" _NET_WM_ICON_NAME)
  [[ $icon_name == "$title" ]] || failed "$name: the main window's icon name is '$icon_name'"

  timeout 10 xdotool windowactivate --sync "$window" >/dev/null ||
    fail "$name: could not activate the window"
  xdotool mousemove --window "$window" 136 114 click 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --clearmodifiers --delay 10 -- abc
  xdotool mousemove --window "$window" 128 260 click 1
  # The error box: the program's one visible window besides the main window.
  box=
  error_box_shown() {
    box=$(xdotool search --pid "$app" --onlyvisible | grep -vx "$window" | head -n 1) || true
    [[ -n $box ]]
  }
  x_session_until error_box_shown || fail "$name: no error box"
  for property in _NET_WM_NAME WM_NAME; do
    caption=$(text_property "$box" "$property")
    [[ $caption == "$title" ]] || failed "$name: the error box's $property is '$caption', not '$title'"
  done

  timeout 10 xdotool windowactivate --sync "$box" key Return >/dev/null ||
    fail "$name: could not close the error box"
  x_session_close_window
  echo "ok: $name, title '$title'"
done

if ((failures > 0)); then
  echo "$failures of the title checks failed"
  exit 1
fi
echo "all title checks passed"
