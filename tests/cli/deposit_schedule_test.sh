#!/usr/bin/env bash
# Runs the command line program and compares its standard output, standard error and exit
# status byte for byte with what one run of the Calculate command gives.
# Usage: deposit_schedule_test.sh PROGRAM GROUP   (GROUP: runs, errors, usage, pipe, locale)
set -u

program=$1
group=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

run() {
  "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

# expect NAME STATUS STDOUT STDERR ARGUMENT...: the exact bytes of both streams and the status.
expect() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  run "$@"
  printf '%s' "$want_out" >"$work/want_out"
  printf '%s' "$want_err" >"$work/want_err"
  if [[ $status != "$want_status" ]]; then fail "$name: exit status $status, expected $want_status"; fi
  if ! cmp -s "$work/want_out" "$work/out"; then
    fail "$name: standard output differs"
    diff "$work/want_out" "$work/out" | head -n 20
  fi
  if ! cmp -s "$work/want_err" "$work/err"; then
    fail "$name: standard error differs"
    diff "$work/want_err" "$work/err" | head -n 20
  fi
}

# expect_usage NAME STATUS ARGUMENT...: wrong use gives the usage on standard error only.
expect_usage() {
  local name=$1 want_status=$2
  shift 2
  run "$@"
  if [[ $status != "$want_status" ]]; then fail "$name: exit status $status, expected $want_status"; fi
  if [[ -s $work/out ]]; then fail "$name: wrote to standard output"; fi
  if ! grep -q '^usage: deposit-schedule \[--decimal-mark C\] AMOUNT PERCENT PERIODS$' "$work/err"; then
    fail "$name: no usage on standard error"
  fi
  if [[ $(head -c 18 "$work/err") != "deposit-schedule: " ]]; then
    fail "$name: the reason does not come first"
  fi
}

sep=---------------
converr() { printf "deposit-schedule: '%s' is not a valid integer value.\n" "$1"; }

case $group in
  runs)
    expect "defaults, comma" 0 $'100\n105\n110,25\n'$sep$'\n115,7625 увеличилась в 1,157625 раз\n\n' "" \
      --decimal-mark , 100 5 3
    expect "defaults, point" 0 $'100\n105\n110.25\n'$sep$'\n115.7625 увеличилась в 1.157625 раз\n\n' "" \
      --decimal-mark . 100 5 3
    expect "mark given with =" 0 $'100\n'$sep$'\n105 увеличилась в 1;05 раз\n\n' "" \
      --decimal-mark=\; 100 5 1
    expect "the last mark counts" 0 $'100\n'$sep$'\n105 увеличилась в 1,05 раз\n\n' "" \
      --decimal-mark . --decimal-mark=, 100 5 1
    # Products and quotients in double arithmetic would end in ...194 here.
    run --decimal-mark , 100 5 16
    if [[ $status != 0 || $(wc -l <"$work/out") != 19 ||
      $(tail -n 2 "$work/out" | head -n 1) != "218,287458838193 увеличилась в 2,18287458838193 раз" ]]; then
      fail "16 periods: status $status, summary '$(tail -n 2 "$work/out" | head -n 1)'"
    fi
    expect "no periods, percent never read" 0 $sep$'\n100 увеличилась в 1 раз\n\n' "" 100 abc 0
    expect "negative periods" 0 $sep$'\n7 увеличилась в 1 раз\n\n' "" 7 x -3
    expect "texts beginning with a minus" 0 $'-5\n0\n0\n'$sep$'\n0 увеличилась в 0 раз\n\n' "" -5 -100 3
    expect "-- ends the options" 0 $'-5\n0\n'$sep$'\n0 увеличилась в 0 раз\n\n' "" -- -5 -100 2
    expect "-- after an option" 0 $'100\n'$sep$'\n105 увеличилась в 1,05 раз\n\n' "" \
      --decimal-mark , -- 100 5 1
    expect "leading spaces and hexadecimal" 0 $'16\n'$sep$'\n32 увеличилась в 2 раз\n\n' "" \
      "  \$10" 0x64 " 1"
    ;;
  errors)
    expect "amount abc" 1 "" "$(converr abc)"$'\n' abc 5 3
    expect "empty amount" 1 "" "$(converr '')"$'\n' "" 5 3
    expect "trailing space kept" 1 "" "$(converr '100 ')"$'\n' "100 " 5 3
    expect "periods rejected before any line" 1 "" "$(converr 1.5)"$'\n' 100 5 1.5
    expect "percent read after the first line" 1 $'100\n' "$(converr x)"$'\n' 100 x 3
    expect "an option after the texts is a text" 1 "" "$(converr --help)"$'\n' 100 5 --help
    expect "an option after -- is a text" 1 "" "$(converr --decimal-mark)"$'\n' \
      -- --decimal-mark 5 3
    expect "no exact match, no option" 1 "" "$(converr --decimal-mark:,)"$'\n' \
      --decimal-mark:, 5 3
    expect "amount zero: 0/0" 1 $'0\n0\n'$sep$'\n' $'deposit-schedule: Invalid floating point operation.\n' \
      --decimal-mark , 0 5 2
    run --decimal-mark , 1 100 1024
    if [[ $status != 1 || $(wc -l <"$work/out") != 1024 || $(tail -n 1 "$work/out") != "8,98846567431158E307" ]] ||
      [[ $(cat "$work/err") != "deposit-schedule: Floating point overflow." ]]; then
      fail "overflow after 1024 lines: status $status, $(wc -l <"$work/out") lines, '$(cat "$work/err")'"
    fi
    if [[ -w /dev/full ]]; then
      "$program" 100 5 3 >/dev/full 2>"$work/err"
      status=$?
      if [[ $status != 1 || $(cat "$work/err") != "deposit-schedule: cannot write the output: "?* ]]; then
        fail "a full disk is reported: status $status, '$(cat "$work/err")'"
      fi
    fi
    ;;
  usage)
    expect_usage "no texts" 2
    expect_usage "two texts" 2 100 5
    expect_usage "four texts" 2 100 5 3 4
    expect_usage "option between the texts" 2 100 --decimal-mark , 5 3
    expect_usage "mark of two bytes" 2 --decimal-mark ab 100 5 3
    expect_usage "empty mark" 2 --decimal-mark= 100 5 3
    expect_usage "mark of two UTF-8 bytes" 2 --decimal-mark ٫ 100 5 3
    expect_usage "mark without its value" 2 --decimal-mark
    expect_usage "only the end of options" 2 --
    run --help 1 2 3
    if [[ $status != 0 || -s $work/err ]] || ! grep -q '^usage: deposit-schedule ' "$work/out"; then
      fail "--help: status $status, usage on standard output only"
    fi
    ;;
  pipe)
    # The largest number of periods at percent 0: only streaming and a quiet stop on the
    # closed pipe end this in time.
    # shellcheck disable=SC2016  # expanded by the inner shell
    out=$(timeout 30 bash -c '"$1" --decimal-mark . 100 0 2147483647 2>"$2" | head -n 3
      echo "status ${PIPESTATUS[0]}"' _ "$program" "$work/err")
    if [[ $out != $'100\n100\n100\nstatus 0' ]]; then fail "closed pipe: got '$out'"; fi
    if [[ -s $work/err ]]; then fail "closed pipe: wrote '$(cat "$work/err")'"; fi
    ;;
  locale)
    # Without --decimal-mark the mark comes from the user's locale.
    comma=$(locale -a 2>/dev/null | grep -m1 -i '^de_DE\.utf-\?8$')
    if [[ -z $comma ]]; then
      echo "SKIP: no German locale installed"
      exit 77
    fi
    export LC_ALL=$comma
    expect "comma locale" 0 $'100\n'$sep$'\n105 увеличилась в 1,05 раз\n\n' "" 100 5 1
    expect "the option wins" 0 $'100\n'$sep$'\n105 увеличилась в 1.05 раз\n\n' "" \
      --decimal-mark . 100 5 1
    export LC_ALL=C
    expect "C locale" 0 $'100\n'$sep$'\n105 увеличилась в 1.05 раз\n\n' "" 100 5 1
    ;;
  *)
    echo "unknown group $group"
    exit 2
    ;;
esac

if ((failures > 0)); then
  echo "$failures failure(s) in $group"
  exit 1
fi
echo "all $group cases pass"
