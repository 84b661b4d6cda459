# shellcheck shell=bash
# The main window driven as a user drives it, once x_session_run_program has shown it: its
# controls clicked, keys and texts typed as real X key events, and the output area's text read
# back through the clipboard and compared exactly. Sourced after x_session.sh; not run by itself.
# The key checks expect Russian as the keyboard's second group (setxkbmap -layout us,ru), which
# puts the Cyrillic letters on real keys (the capitals with Shift, as a user types them), so
# that xdotool need not remap keys while it sends them.
# shellcheck disable=SC2154  # window and session_dir are x_session.sh's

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
# Counts a failed check named $1 and says why ($2, if given).
check_failed() {
  echo "FAIL: $1${2:+: $2}"
  failures=$((failures + 1))
}
# Compares the output area's text with $2, exactly; $1 names the check.
check() {
  local name=$1 expected=$session_dir/expected actual=$session_dir/actual
  printf '%s' "$2" >"$expected"
  if ! read_output "$actual"; then
    check_failed "$name" "the output area's text did not come through the clipboard"
  elif cmp -s "$expected" "$actual"; then
    echo "ok: $name"
  else
    check_failed "$name" "the output area's text differs:"
    diff -u --label expected --label actual "$expected" "$actual" | sed 's/^/    /' || true
  fi
}

# The output area's texts, with a point as the decimal mark (the schedules of the amounts,
# percents and periods named).
first_line=$'Memo1\n'
schedule_100_5_3=$'100\n105\n110.25\n---------------\n115.7625 увеличилась в 1.157625 раз\n\n'
schedule_100_2_1=$'100\n---------------\n102 увеличилась в 1.02 раз\n\n'
schedule_7_2_1=$'7\n---------------\n7.14 увеличилась в 1.02 раз\n\n'

# The window's keys, on a window that has just opened with the default texts: Enter and Esc in
# an input field click Calculate and Clear, Alt with the capital Cyrillic "О" clicks Clear and
# with the lowercase "о" does not, and Tab and Shift+Tab walk the controls in their tab order.
form1_key_checks() {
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

  # Tab from Edit1: Edit2 and Edit3 take the digits typed there, a Tab passes Memo1, Space
  # clicks BitBtn1, a Tab passes BitBtn2, and Edit1, entered by Tab with its text selected,
  # takes a new amount; Enter then calculates again from Edit1 with the new texts.
  start_from
  click Edit1
  keys Tab 2 Tab 1 Tab Tab space Tab Tab 7 Return
  check "Tab walks Edit1, Edit2, Edit3, Memo1, BitBtn1, BitBtn2 and back to Edit1" \
    "$schedule_100_2_1$schedule_7_2_1"

  start_from calculated
  click Edit1
  keys shift+Tab Return
  check "Shift+Tab from Edit1 reaches BitBtn2, where Enter clicks Clear" ""
}
