#!/usr/bin/env bash
# Runs the command line program and compares its standard output, standard error and exit
# status byte for byte with what one run of the Calculate command gives.
# Usage: deposit_schedule_test.sh PROGRAM GROUP [EMULATOR...]
#   GROUP names one group of the cases below; EMULATOR, when given, is the command (with its
#   arguments) that runs a program built for another machine, such as qemu-user or Wine.
set -u

program=$1
group=$2
shift 2
emulator=("$@")
# A program built for Windows takes its arguments as Unicode and always writes UTF-8. Under
# qemu-user the program has the C library of the sysroot given with -L, which writes other
# charsets only with its converter modules, found in the sysroot or on the host; Debian's
# cross sysroots have none. A program built for WebAssembly (a .js file, run under node) gets
# its arguments from node as Unicode text too, and the C library it is linked with has no
# locale data: every locale has the point and UTF-8 there, and the program sees none of the
# environment's locale variables.
windows=0 only_utf8=0 node=0 unicode_arguments=0
if [[ $program == *.exe ]]; then windows=1 only_utf8=1 unicode_arguments=1; fi
if [[ $program == *.js ]]; then node=1 unicode_arguments=1; fi
for ((k = 0; k + 1 < ${#emulator[@]}; k++)); do
  if [[ ${emulator[k]} != -L ]]; then continue; fi
  sysroot=${emulator[k + 1]}
  converters=/usr/lib/${sysroot##*/}/gconv
  if [[ ! -d $sysroot$converters && ! -d $converters ]]; then only_utf8=1; fi
done
work=$(mktemp -d)
failures=0

# The decimal symbol of the user's regional settings, for a program built for Windows: that
# program takes its mark from there, whatever the locale variables say. Set in the registry
# of the Wine prefix the emulator runs in, under the one locale (C) that the groups run with
# on Windows, since Wine rewrites the regional settings when a program starts under another
# locale. The symbol found first is put back at the end.
international='HKCU\Control Panel\International'
saved_symbol=
set_decimal_symbol() {
  LC_ALL=C "${emulator[@]}" reg add "$international" /v sDecimal /t REG_SZ /d "$1" /f \
    >/dev/null 2>&1 </dev/null || fail "cannot set the decimal symbol '$1'"
}
decimal_symbol() {
  LC_ALL=C "${emulator[@]}" reg query "$international" /v sDecimal </dev/null 2>/dev/null |
    tr -d '\r' | awk '$1 == "sDecimal" { print $3 }'
}
restore_decimal_symbol() {
  if [[ -n $saved_symbol ]]; then set_decimal_symbol "$saved_symbol"; fi
}
trap 'restore_decimal_symbol; rm -rf "$work"' EXIT

# use_decimal_mark MARK LOCALE: the user's settings give MARK as the decimal mark: on Windows
# the symbol of the regional settings, elsewhere the locale LOCALE, which gives it.
use_decimal_mark() {
  if ((windows)); then
    export LC_ALL=C
    if [[ -z $saved_symbol ]]; then saved_symbol=$(decimal_symbol); fi
    set_decimal_symbol "$1"
  else
    export LC_ALL=$2
  fi
}

fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# Whether TEXT reaches the program as its bytes: no Windows command line and no node carries
# bytes that are no UTF-8 (node hands on U+FFFD for them). A case that cannot is named.
reaches_the_program() {
  if ((unicode_arguments)) && ! iconv -f UTF-8 -t UTF-8 <<<"$1" >/dev/null 2>&1; then
    echo "SKIP: $2: its bytes are no UTF-8, which this program's command line cannot carry"
    return 1
  fi
}

# Skips the whole group where the program's C library has no locale data (under node).
skip_without_locale_data() {
  if ((node)); then
    echo "SKIP: emscripten's C library has no locale data and the program under node sees no locale variables"
    exit 77
  fi
}

run() {
  "${emulator[@]}" "$program" "$@" >"$work/out" 2>"$work/err"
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

# wrong_use NAME REASON ARGUMENT...: one line with the reason and one with the hint, on
# standard error only, and exit status 2.
wrong_use() {
  local name=$1 reason=$2
  shift 2
  expect "$name" 2 "" "deposit-schedule: $reason"$'\n'"Try 'deposit-schedule --help' for more information."$'\n' "$@"
}

# expect_write_failure NAME ARGUMENT...: with standard output on /dev/full, standard error
# tells the failure to write with the system's reason, and the exit status is 1.
expect_write_failure() {
  local name=$1
  shift
  "${emulator[@]}" "$program" "$@" >/dev/full 2>"$work/err"
  status=$?
  local err
  err=$(cat "$work/err")
  if [[ $status != 1 || $err != "deposit-schedule: cannot write the output: "?* ]]; then
    fail "$name: status $status, standard error '$err'"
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
    expect "amount zero: 0/0" 1 $'0\n0\n'$sep$'\n' $'deposit-schedule: Invalid floating point operation.\n' \
      --decimal-mark , 0 5 2
    run --decimal-mark , 1 100 1024
    if [[ $status != 1 || $(wc -l <"$work/out") != 1024 || $(tail -n 1 "$work/out") != "8,98846567431158E307" ]] ||
      [[ $(cat "$work/err") != "deposit-schedule: Floating point overflow." ]]; then
      fail "overflow after 1024 lines: status $status, $(wc -l <"$work/out") lines, '$(cat "$work/err")'"
    fi
    if [[ -w /dev/full ]]; then
      "${emulator[@]}" "$program" 100 5 3 >/dev/full 2>"$work/err"
      status=$?
      if [[ $status != 1 || $(cat "$work/err") != "deposit-schedule: cannot write the output: "?* ]]; then
        fail "a full disk is reported: status $status, '$(cat "$work/err")'"
      fi
    fi
    ;;
  usage)
    three="expected three texts, AMOUNT PERCENT PERIODS, but got"
    wrong_use "no texts" "$three 0"
    wrong_use "two texts" "$three 2" 100 5
    wrong_use "four texts" "$three 4" 100 5 3 4
    wrong_use "option between the texts" "$three 5" 100 --decimal-mark , 5 3
    wrong_use "only the end of options" "$three 0" --
    wrong_use "mark of two bytes" "invalid decimal mark 'ab': it must be exactly one byte" \
      --decimal-mark ab 100 5 3
    wrong_use "empty mark" "invalid decimal mark '': it must be exactly one byte" \
      --decimal-mark= 100 5 3
    wrong_use "mark of two UTF-8 bytes" "invalid decimal mark '٫': it must be exactly one byte" \
      --decimal-mark ٫ 100 5 3
    # A mark must leave every number readable on its line. Each case: name, mark, the mark as
    # echoed.
    marks=(
      "a digit" 5 "'5'"
      "a plus sign" + "'+'"
      "a minus sign" - "'-'"
      "the exponent letter" E "'E'"
      "the small exponent letter" e "'e'"
      "a line break" $'\n' "''\$'\\n'"
      "a carriage return" $'\r' "''\$'\\r'"
      "the last control byte before the space" $'\x1f' "''\$'\\037'"
      "delete" $'\x7f' "''\$'\\177'"
      "the first byte from 0x80" $'\x80' "''\$'\\200'"
      "the last byte" $'\xff' "''\$'\\377'"
    )
    for ((i = 0; i < ${#marks[@]}; i += 3)); do
      name=${marks[i]} mark=${marks[i + 1]} quoted=${marks[i + 2]}
      if ! reaches_the_program "$mark" "mark: $name"; then continue; fi
      wrong_use "mark: $name" "invalid decimal mark $quoted: it must be a printable ASCII character other than a digit, '+', '-', 'E' and 'e'" \
        --decimal-mark "$mark" 100 5 3
    done
    # The printable characters at both ends of the range, and the letters around "E", are taken.
    for mark in ' ' '~' D F d f; do
      expect "mark: '$mark' is taken" 0 $'100\n105\n'$sep$'\n110'"$mark"'25 увеличилась в 1'"$mark"$'1025 раз\n\n' "" \
        --decimal-mark "$mark" 100 5 2
    done
    wrong_use "mark without its value" "option '--decimal-mark' requires a value" --decimal-mark
    wrong_use "format without its value" "option '--format' requires a value" --format
    wrong_use "unknown format" "invalid format 'xml': it must be 'lines' or 'csv'" \
      --format=xml 100 5 3
    wrong_use "format names match exactly" "invalid format 'CSV': it must be 'lines' or 'csv'" \
      --format CSV 100 5 3
    wrong_use "unknown option" "unrecognized option '--foo'" --foo 100 5 3
    wrong_use "no abbreviations" "unrecognized option '--dec'" --dec , 100 5 3
    wrong_use "no other separator than =" "unrecognized option '--decimal-mark:,'" \
      --decimal-mark:, 5 3
    wrong_use "--help takes no value" "unrecognized option '--help=1'" --help=1
    wrong_use "the first wrong option counts" "unrecognized option '--foo'" --foo --help
    # A text that starts with a single "-" ends the options: -5 is a number, -x a bad text.
    expect "a single dash is a text" 1 "" "$(converr -x)"$'\n' -x 5 3
    run --help 1 2 3
    if [[ $status != 0 || -s $work/err ]] ||
      ! grep -q '^Usage: deposit-schedule \[OPTION\]\.\.\. AMOUNT PERCENT PERIODS$' "$work/out"; then
      fail "--help: status $status, usage on standard output only"
    fi
    run --decimal-mark , --format csv --help
    if [[ $status != 0 || -s $work/err || $(head -n 1 "$work/out") != "Usage: "* ]]; then
      fail "--help after other options: status $status"
    fi
    ;;
  pipe)
    # Wine's C library at times reports a write into a pipe whose reader has gone with no
    # system error at all (seen under load, and only there), which the program rightly takes
    # for a failure of its own. Under Wine the line it then writes first is left out of
    # $work/err, and where nothing else is left, status 1 is taken for status 0: the run as
    # it ends when its reader has gone.
    wine_quirk="deposit-schedule: cannot write the output: Invalid argument"
    settle_wine_quirk() {
      local status_was=$1
      settled_status=$status_was
      if ((windows == 0)) || [[ $(head -n 1 "$work/err") != "$wine_quirk" ]]; then return; fi
      tail -n +2 "$work/err" >"$work/err.rest"
      mv "$work/err.rest" "$work/err"
      if [[ ! -s $work/err && $status_was == 1 ]]; then settled_status=0; fi
    }
    # The largest number of periods at percent 0: only streaming and a quiet stop on the
    # closed pipe end this in time.
    # shellcheck disable=SC2016  # expanded by the inner shell
    out=$(timeout 30 bash -c 'err=$1; shift
      "$@" --decimal-mark . 100 0 2147483647 2>"$err" | head -n 3
      echo "status ${PIPESTATUS[0]}"' _ "$work/err" "${emulator[@]}" "$program")
    settle_wine_quirk "${out##*status }"
    out="${out%status *}status $settled_status"
    if [[ $out != $'100\n100\n100\nstatus 0' ]]; then fail "closed pipe: got '$out'"; fi
    if [[ -s $work/err ]]; then fail "closed pipe: wrote '$(cat "$work/err")'"; fi
    # The rows stream the same way.
    # shellcheck disable=SC2016  # expanded by the inner shell
    out=$(timeout 30 bash -c 'err=$1; shift
      "$@" --format=csv --decimal-mark . 100 0 2147483647 2>"$err" | head -n 3
      echo "status ${PIPESTATUS[0]}"' _ "$work/err" "${emulator[@]}" "$program")
    settle_wine_quirk "${out##*status }"
    out="${out%status *}status $settled_status"
    if [[ $out != $'period,amount\n1,100\n2,100\nstatus 0' ]]; then fail "closed pipe, rows: got '$out'"; fi
    if [[ -s $work/err ]]; then fail "closed pipe, rows: wrote '$(cat "$work/err")'"; fi
    # A reader gone before the run: a run that fails is still told and fails, while one that
    # ends well stops quietly, as under `| head`. Each case: name, status, standard error,
    # arguments (one word, split).
    exec {gone}> >(:)
    wait $!
    cases=(
      "error after a line" 1 "$(converr x)" "100 x 3"
      "error before any line" 1 "$(converr abc)" "abc 5 3"
      "overflow after 1024 lines" 1 "deposit-schedule: Floating point overflow." "1 100 1024"
      "rows, error after a row" 1 "$(converr x)" "--format=csv 100 x 3"
      "a run that ends well" 0 "" "100 5 3"
    )
    for ((i = 0; i < ${#cases[@]}; i += 4)); do
      name=${cases[i]} want_status=${cases[i + 1]} want_err=${cases[i + 2]}
      read -ra arguments <<<"${cases[i + 3]}"
      "${emulator[@]}" "$program" "${arguments[@]}" 1>&"$gone" 2>"$work/err"
      settle_wine_quirk $?
      status=$settled_status
      if [[ $status != "$want_status" || $(cat "$work/err") != "$want_err" ]]; then
        fail "reader gone before the run, $name: status $status, '$(cat "$work/err")'"
      fi
    done
    exec {gone}>&-
    # A reader that goes while the run starts (`| true`): the error is told and the status is
    # 1 however the two meet.
    repeats=50
    if ((${#emulator[@]} > 0)); then repeats=10; fi
    wrong=0
    for ((k = 0; k < repeats; k++)); do
      # shellcheck disable=SC2016  # expanded by the inner shell
      out=$(bash -c 'err=$1; shift
        "$@" 100 x 3 2>"$err" | true
        echo "${PIPESTATUS[0]}"' _ "$work/err" "${emulator[@]}" "$program")
      settle_wine_quirk "$out"
      if [[ $out != 1 || $(cat "$work/err") != "$(converr x)" ]]; then
        wrong=$((wrong + 1))
        last="status $out, '$(cat "$work/err")'"
      fi
    done
    if ((wrong > 0)); then fail "error into '| true': $wrong of $repeats runs wrong, last $last"; fi
    ;;
  memory)
    # Under a cap on the address space, from one that the run needs no more than down to one
    # under which the program cannot even be loaded, every run either gives its usual result
    # or says that memory ran out, with status 1 and the lines before intact: it never aborts.
    # Each case: name and arguments (one word, split; "BIG" a text of 131,071 bytes, the
    # longest one argument may be).
    if ((${#emulator[@]} > 0)); then
      echo "SKIP: the emulator's own memory would be capped too"
      exit 77
    fi
    if ! command -v prlimit >/dev/null; then
      echo "SKIP: no prlimit to cap the address space"
      exit 77
    fi
    big=$(head -c 131071 /dev/zero | tr '\0' 1)
    roomy=$((64 * 1024 * 1024))
    capped() {
      prlimit --as="$1" "$program" "${arguments[@]}" >"$work/out" 2>"$work/err"
      status=$?
    }
    cases=(
      "the defaults" "100 5 3"
      "a rejected text of 131,071 bytes" "BIG 5 3"
      "rows up to the overflow" "--format=csv 1 100 1024"
    )
    for ((i = 0; i < ${#cases[@]}; i += 2)); do
      name=${cases[i]}
      read -ra arguments <<<"${cases[i + 1]//BIG/$big}"
      run "${arguments[@]}"
      want_status=$status
      cp "$work/out" "$work/want_out"
      cp "$work/err" "$work/want_err"
      capped "$roomy"
      if [[ $status != "$want_status" ]] || ! cmp -s "$work/out" "$work/want_out"; then
        # A build whose checks reserve more address space than any cap leaves (a sanitizer).
        echo "SKIP: the program does not run under a cap of $roomy bytes"
        exit 77
      fi
      # Down in large steps while the run has room, then from the last of those in small ones.
      short=0 kb=16384 step=1024
      while ((kb > 0)); do
        capped $((kb * 1024))
        if [[ $status == "$want_status" ]] && cmp -s "$work/out" "$work/want_out" &&
          cmp -s "$work/err" "$work/want_err"; then
          kb=$((kb - step))
          continue
        fi
        if ((step > 25)); then
          kb=$((kb + step - 25)) step=25
          continue
        fi
        # The dynamic loader's status: too little room to load the program at all.
        if [[ $status == 127 ]]; then break; fi
        if [[ $status == 1 && $(cat "$work/err") == "deposit-schedule: out of memory" ]] &&
          cmp -s "$work/out" <(head -c "$(stat -c %s "$work/out")" "$work/want_out"); then
          short=$((short + 1))
          kb=$((kb - step))
          continue
        fi
        fail "$name under $kb KB: status $status, '$(head -c 200 "$work/err")'"
        short=-1
        break
      done
      if ((short == 0)); then fail "$name: no cap down to the loader's made memory run short"; fi
    done
    ;;
  locale)
    # Without --decimal-mark the mark comes from the user's settings: on Windows the regional
    # settings' decimal symbol, elsewhere the locale.
    skip_without_locale_data
    comma=$(locale -a 2>/dev/null | grep -m1 -i '^de_DE\.utf-\?8$')
    if ((!windows)) && [[ -z $comma ]]; then
      echo "SKIP: no German locale installed"
      exit 77
    fi
    use_decimal_mark , "$comma"
    expect "comma locale" 0 $'100\n'$sep$'\n105 увеличилась в 1,05 раз\n\n' "" 100 5 1
    expect "the option wins" 0 $'100\n'$sep$'\n105 увеличилась в 1.05 раз\n\n' "" \
      --decimal-mark . 100 5 1
    use_decimal_mark . C
    expect "C locale" 0 $'100\n'$sep$'\n105 увеличилась в 1.05 раз\n\n' "" 100 5 1
    if ((windows)); then
      # A symbol of two characters does not fit the mark's one byte.
      use_decimal_mark '<>' C
      expect "symbol of two characters" 0 $'100\n'$sep$'\n105 увеличилась в 1.05 раз\n\n' "" \
        100 5 1
    fi
    ;;
  quoting)
    # A rejected text is echoed so that no byte of it acts on the terminal; printable text,
    # Cyrillic included, is shown as it is. Each case: name, text, the text as echoed.
    export LC_ALL=C
    cases=(
      "plain" "abc" "'abc'"
      "empty" "" "''"
      "spaces and backslash" ' 4\2 ' "' 4\\2 '"
      "Cyrillic" "сто" "'сто'"
      "escape sequence" $'a\e[31mb' "'a'\$'\\033''[31mb'"
      "bell at the end" $'5\a' "'5'\$'\\a'"
      "line break" $'1\n2' "'1'\$'\\n''2'"
      "tab first" $'\t1' "''\$'\\t''1'"
      "single quote" "a'b" "'a'\\''b'"
      "invalid UTF-8" $'1\xff' "'1'\$'\\377'"
      "C1 control" $'\xc2\x9b2J' "''\$'\\302\\233''2J'"
    )
    for ((i = 0; i < ${#cases[@]}; i += 3)); do
      name=${cases[i]} text=${cases[i + 1]} quoted=${cases[i + 2]}
      if ! reaches_the_program "$text" "$name"; then continue; fi
      msg="deposit-schedule: $quoted is not a valid integer value."$'\n'
      expect "$name: amount" 1 "" "$msg" "$text" 5 3
      expect "$name: percent after the first line" 1 $'100\n' "$msg" 100 "$text" 3
      # The echoed form, read by the shell, gives back the very bytes.
      back=
      eval "back=$quoted"
      if [[ $back != "$text" ]]; then fail "$name: the shell reads the echoed text as '$back'"; fi
    done
    wrong_use "option named with an escape" "unrecognized option '--x'\$'\\033''[2J'" \
      $'--x\e[2J' 100 5 3
    wrong_use "mark of control bytes" \
      "invalid decimal mark ''\$'\\a\\a': it must be exactly one byte" --decimal-mark $'\a\a' 1 2 3
    ;;
  version)
    if [[ -z ${DEPOSIT_VERSION:-} || -z ${DEPOSIT_PACKAGE:-} ]]; then
      fail "DEPOSIT_PACKAGE and DEPOSIT_VERSION must name the build's package and version"
    fi
    version="deposit-schedule (${DEPOSIT_PACKAGE:-}) ${DEPOSIT_VERSION:-}"$'\n'
    expect "--version" 0 "$version" "" --version
    expect "--version with texts" 0 "$version" "" --version 100 5 3
    expect "--version after an option" 0 "$version" "" --format=csv --version
    expect "--version after the texts is a text" 1 "" "$(converr --version)"$'\n' 100 5 --version
    ;;
  csv)
    export LC_ALL=C
    expect "defaults, comma" 0 $'period;amount\n1;100\n2;105\n3;110,25\nfinal amount;115,7625\ngrowth factor;1,157625\n' "" \
      --format=csv --decimal-mark , 100 5 3
    expect "defaults, point" 0 $'period,amount\n1,100\n2,105\n3,110.25\nfinal amount,115.7625\ngrowth factor,1.157625\n' "" \
      --format csv --decimal-mark . 100 5 3
    expect "the locale's mark" 0 $'period,amount\n1,100\nfinal amount,105\ngrowth factor,1.05\n' "" \
      --format csv 100 5 1
    expect "a semicolon mark, comma fields" 0 $'period,amount\n1,100\n2,105\n3,110;25\nfinal amount,115;7625\ngrowth factor,1;157625\n' "" \
      --decimal-mark=\; --format=csv 100 5 3
    expect "a quote mark as the mark" 0 $'period,amount\n1,100\n2,105\nfinal amount,"110""25"\ngrowth factor,"1""1025"\n' "" \
      --decimal-mark '"' --format=csv 100 5 2
    expect "negative amounts and the exponent form" 0 $'period,amount\n1,-1\n2,-1000000\n3,-1000000000000\nfinal amount,-1E18\ngrowth factor,1E18\n' "" \
      --format=csv -1 99999900 3
    expect "no periods: no period rows" 0 $'period,amount\nfinal amount,100\ngrowth factor,1\n' "" \
      --format=csv 100 abc 0
    expect "the last format counts" 0 $'100\n'$sep$'\n105 увеличилась в 1.05 раз\n\n' "" \
      --format=csv --format lines 100 5 1
    expect "amount rejected: no row at all" 1 "" "$(converr abc)"$'\n' --format=csv abc 5 3
    expect "percent rejected: the rows before stay" 1 $'period,amount\n1,100\n' "$(converr x)"$'\n' \
      --format=csv 100 x 3
    expect "amount zero: 0/0 after the period rows" 1 $'period;amount\n1;0\n2;0\n' \
      $'deposit-schedule: Invalid floating point operation.\n' --format=csv --decimal-mark , 0 5 2
    run --format=csv --decimal-mark , 1 100 1024
    if [[ $status != 1 || $(wc -l <"$work/out") != 1025 || $(tail -n 1 "$work/out") != "1024;8,98846567431158E307" ]] ||
      [[ $(cat "$work/err") != "deposit-schedule: Floating point overflow." ]]; then
      fail "overflow after 1024 rows: status $status, $(wc -l <"$work/out") lines, '$(cat "$work/err")'"
    fi
    ;;
  writes)
    # Output that cannot be written is an error, whatever was asked for.
    if [[ ! -w /dev/full ]]; then
      echo "SKIP: no /dev/full"
      exit 77
    fi
    expect_write_failure "lines" 100 5 3
    expect_write_failure "rows" --format=csv 100 5 3
    expect_write_failure "--help" --help
    expect_write_failure "--version" --version
    # Both failures are told: the output's first, then the calculation's.
    "${emulator[@]}" "$program" 100 x 3 >/dev/full 2>"$work/err"
    status=$?
    if [[ $status != 1 || $(head -n 1 "$work/err") != "deposit-schedule: cannot write the output: "?* ||
      $(tail -n +2 "$work/err") != "$(converr x)" ]]; then
      fail "failed output and a rejected text: status $status, '$(cat "$work/err")'"
    fi
    if ((node)); then
      # node opens /dev/null on a standard stream that it finds closed, before the program.
      echo "SKIP: closed standard output: node gives the program /dev/null in its place"
    else
      "${emulator[@]}" "$program" --version >&- 2>"$work/err"
      status=$?
      if [[ $status != 1 || $(cat "$work/err") != "deposit-schedule: cannot write the output: "?* ]]; then
        fail "closed standard output: status $status, '$(cat "$work/err")'"
      fi
    fi
    ;;
  charset)
    # The output is in the charset of the user's locale, its numbers with the locale's mark.
    # Each case: locale, the summary's words in its charset, and the word "сто" in it.
    skip_without_locale_data
    charsets=(
      "ru_RU.cp1251" $' \xf3\xe2\xe5\xeb\xe8\xf7\xe8\xeb\xe0\xf1\xfc \xe2 ' $' \xf0\xe0\xe7' $'\xf1\xf2\xee'
      "ru_RU.koi8r" $' \xd5\xd7\xc5\xcc\xc9\xde\xc9\xcc\xc1\xd3\xd8 \xd7 ' $' \xd2\xc1\xda' $'\xd3\xd4\xcf'
      "ru_RU.utf8" " увеличилась в " " раз" "сто"
    )
    found=0
    for ((i = 0; i < ${#charsets[@]}; i += 4)); do
      want=${charsets[i]} increased=${charsets[i + 1]} times=${charsets[i + 2]} word=${charsets[i + 3]}
      name=$(locale -a 2>/dev/null | grep -m1 -i -x "${want//./\\.}")
      if [[ -z $name ]]; then continue; fi
      if ((only_utf8)) && [[ $want != *.utf8 ]]; then continue; fi
      found=$((found + 1))
      # A program built for Windows writes UTF-8 whatever the locale; its mark comes from the
      # regional settings.
      use_decimal_mark , "$name"
      expect "$want: lines" 0 $'100\n105\n'$sep$'\n110,25'"$increased"$'1,1025'"$times"$'\n\n' "" 100 5 2
      expect "$want: rows" 0 $'period;amount\n1;100\nfinal amount;105\ngrowth factor;1,05\n' "" \
        --format=csv 100 5 1
      expect "$want: message" 1 "" "$(converr 1.5)"$'\n' 1.5 5 1
      expect "$want: a word of the charset echoed" 1 "" "$(converr "$word")"$'\n' "$word" 5 1
    done
    if ((found == 0)); then
      echo "SKIP: no Russian locale installed"
      exit 77
    fi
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
