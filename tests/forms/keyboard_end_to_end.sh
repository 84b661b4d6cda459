#!/usr/bin/env bash
# The window's keys, sent as real X key events to the built program on a virtual screen under a
# window manager: Enter and Esc in an input field click Calculate and Clear, Alt with the capital
# Cyrillic "О" clicks Clear and with the lowercase "о" does not, and Tab and Shift+Tab walk the
# controls in their tab order. The output area's text is read through the clipboard and compared
# exactly. Every check runs and reports; the script fails when one of them fails.
# Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
program=$1

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_require Xvfb xdotool xclip xprop openbox setxkbmap

# Number texts with a point as the decimal mark.
export LC_ALL=C.UTF-8
if [[ $(locale decimal_point 2>&1) != . ]]; then
  echo "skipped: no locale C.UTF-8 with a point as its decimal mark"
  exit 77
fi

x_session_start 120
# Russian as the keyboard's second group puts the Cyrillic letters on real keys (the capitals
# with Shift, as a user types them), so xdotool need not remap keys while it sends them.
setxkbmap -layout us,ru
x_session_run_program "$program"
timeout 10 xdotool windowactivate --sync "$window" || fail "could not activate the window"

# The middle of each control, in the window's client area.
declare -A centre=(
  [Edit1]="136 114" [Edit2]="128 154" [Edit3]="128 194"
  [Memo1]="404 240" [BitBtn1]="128 260" [BitBtn2]="404 428"
)
click() {
  # shellcheck disable=SC2086  # the centre is two numbers
  xdotool mousemove --window "$window" ${centre[$1]} click 1
}
keys() {
  xdotool key --clearmodifiers --delay 20 "$@"
}
type_text() {
  xdotool type --clearmodifiers --delay 20 -- "$1"
}

# The default texts typed into the three fields, then Clear and, with "calculated", Calculate
# clicked with the mouse: a known output area whatever an earlier check left behind.
start_from() {
  local field
  for field in Edit1:100 Edit2:5 Edit3:3; do
    click "${field%%:*}"
    keys ctrl+a
    type_text "${field#*:}"
  done
  click BitBtn2
  if [[ ${1:-} == calculated ]]; then click BitBtn1; fi
}

# The output area's whole text into the file $1, through the clipboard. A marker typed at the end
# of the text tells this copy from an older one (an empty area copies nothing) and is deleted again.
reads=0
read_output() {
  local file=$1 marker
  reads=$((reads + 1))
  marker="#$reads#"
  click Memo1
  keys ctrl+End
  type_text "$marker"
  keys ctrl+a ctrl+c
  local copied=0
  x_session_until copy_ends_with "$file" "$marker" && copied=1
  # shellcheck disable=SC2046  # one BackSpace for each character of the marker
  keys ctrl+End $(printf 'BackSpace %.0s' $(seq ${#marker}))
  ((copied)) || return 1
  truncate -s -${#marker} "$file"
}
# Whether the clipboard, copied into the file $1, ends with $2.
copy_ends_with() {
  xclip -selection clipboard -o >"$1" 2>/dev/null || true
  [[ $(tail -c ${#2} "$1") == "$2" ]]
}

failures=0
# Compares the output area's text with $2, exactly; $1 names the check.
check() {
  local name=$1 expected=$session_dir/expected actual=$session_dir/actual
  printf '%s' "$2" >"$expected"
  if ! read_output "$actual"; then
    echo "FAIL: $name: the output area's text did not come through the clipboard"
  elif cmp -s "$expected" "$actual"; then
    echo "ok: $name"
    return
  else
    echo "FAIL: $name; the output area's text differs:"
    diff -u --label expected --label actual "$expected" "$actual" | sed 's/^/    /' || true
  fi
  failures=$((failures + 1))
}

first_line=$'Memo1\n'
schedule_100_5_3=$'100\n105\n110.25\n---------------\n115.7625 увеличилась в 1.157625 раз\n\n'
schedule_100_2_1=$'100\n---------------\n102 увеличилась в 1.02 раз\n\n'
schedule_7_2_1=$'7\n---------------\n7.14 увеличилась в 1.02 раз\n\n'

# The window opens with the focus in Edit1, where Enter clicks the default button.
keys Return
check "Enter at start appends the schedule below \"Memo1\"" "$first_line$schedule_100_5_3"

start_from calculated
click Edit1
keys Escape
check "Esc in Edit1 empties the output area" ""

start_from
click Edit1
keys Return
check "Enter in Edit1 appends the schedule" "$schedule_100_5_3"

start_from calculated
click Edit1
keys alt+Cyrillic_o
check "Alt with the lowercase \"о\" in Edit1 leaves the output area as it was" "$schedule_100_5_3"

start_from calculated
click Edit1
keys alt+Cyrillic_O
check "Alt with the capital \"О\" in Edit1 empties the output area" ""

start_from calculated
click Memo1
keys alt+Cyrillic_O
check "Alt with the capital \"О\" in Memo1 empties the output area" ""

# Tab from Edit1: Edit2 and Edit3 take the digits typed there, a Tab passes Memo1, Space clicks
# BitBtn1, a Tab passes BitBtn2, and Edit1, entered by Tab with its text selected, takes a new
# amount; Enter then calculates again from Edit1 with the new texts.
start_from
click Edit1
keys Tab 2 Tab 1 Tab Tab space Tab Tab 7 Return
check "Tab walks Edit1, Edit2, Edit3, Memo1, BitBtn1, BitBtn2 and back to Edit1" \
  "$schedule_100_2_1$schedule_7_2_1"

start_from calculated
click Edit1
keys shift+Tab Return
check "Shift+Tab from Edit1 reaches BitBtn2, where Enter clicks Clear" ""

x_session_close_window
if ((failures > 0)); then
  echo "$failures of the window's key checks failed"
  exit 1
fi
echo "all key checks passed; closed with exit code 0"
