# shellcheck shell=bash
# Windows programs on the virtual X screen of x_session.sh, under Wine: a Wine prefix of the
# test's own, made on first use, and a Wine server of this session's own, which every Wine
# process of the session shares and which ends, with all of them, when the script exits.
# Sourced after x_session.sh by a script that runs under `set -euo pipefail`.
#
# After wine_session_start, wine_loader runs a program of the target's word size in the prefix.

# Skips the calling script (exit code 77) when Wine's loader $1 is not installed.
wine_session_require() {
  if [[ ! -x $1 ]]; then
    echo "skipped: Wine's loader $1 is not installed"
    exit 77
  fi
}

wine_server=/usr/lib/wine/wineserver64
wine_session_cleanup() {
  # Wine's processes end with their server; the screen they draw on goes after them.
  [[ -z ${WINEPREFIX-} ]] || "$wine_server" -k 2>/dev/null || true
  x_session_cleanup
}

# Takes the prefix $3 (made, when it is not there yet, as a prefix of the kind $2: win64 or
# win32) for Wine's loader $1. Called after x_session_start: the session's Wine server and the
# desktop it starts draw on the session's screen. The regional settings follow the locale Wine
# starts under, the same in every run (a prefix made under C.UTF-8 says "." for the decimal mark).
wine_session_start() {
  wine_loader=$1
  export WINEARCH=$2 WINEPREFIX=$3
  export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=C.UTF-8
  trap wine_session_cleanup EXIT
  # No Wine server may be left running in the prefix: its desktop would be on another screen.
  "$wine_server" -k 2>/dev/null || true
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    # Made without a screen, so that no window of Wine's own comes up; done when its server
    # has ended.
    env -u DISPLAY "$wine_loader" wineboot --init </dev/null >/dev/null 2>&1
    "$wine_server" -w
  fi
  # The server and the background services start with the session's first program; they must
  # not hold the test's output open.
  "$wine_loader" cmd.exe /c exit </dev/null >/dev/null 2>&1
}

# Makes $1 the decimal symbol of the user's regional settings, which the program reads at start.
wine_session_set_decimal_symbol() {
  "$wine_loader" reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d "$1" /f \
    </dev/null >/dev/null 2>&1 || fail "cannot set the decimal symbol '$1'"
}

# Starts the Windows program $1 in the session and waits, while it runs, for its window "Form1".
wine_session_run_program() {
  x_session_run_program "$wine_loader" "$1"
}
