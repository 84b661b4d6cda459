#!/usr/bin/env bash
# The Windows program as the system's shell sees it: task_bar_probe, beside it in a Wine desktop
# with Wine's task bar on a virtual X screen, reads its task-bar button (as deposit.exe and as a
# copy named DEPOSIT.EXE), minimises and restores it, opens its error box, starts it maximised
# and minimised without activation, and closes it from the button each time. With SCREENSHOT, the
# desktop with the program and its button is saved there while it runs. Skipped (exit code 77)
# without Xvfb, the window manager, ImageMagick or Wine.
# Usage: task_bar_end_to_end.sh PROGRAM PROBE WINE_LOADER WINE_ARCH [SCREENSHOT]
set -euo pipefail
program=$(realpath "$1") probe=$(realpath "$2") loader=$3 arch=$4 screenshot=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../forms/x_session.sh
source "$here/../forms/x_session.sh"
x_session_require Xvfb openbox xprop xdotool import
if [[ ! -x $loader ]]; then
  echo "skipped: $loader is not installed"
  exit 77
fi

# The desktop and its frame on the screen.
X_SESSION_SCREEN=1280x1024x24 x_session_start 140
prefix=$session_dir/wineprefix
stop_wine() {
  WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  x_session_cleanup
}
trap stop_wine EXIT

# A prefix of the test's own, whose programs all run in one desktop with Wine's task bar.
desktop=deposit-test
wine_headless() { sh "$here/../../cmake/toolchains/wine-run.sh" "$loader" "$prefix" "$arch" "$@"; }
wine_headless reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$desktop" /f >/dev/null
wine_headless reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop" /d 1024x768 /f >/dev/null
wine_headless reg add "HKCU\\Software\\Wine\\Explorer\\Desktops\\$desktop" /v EnableShell \
  /t REG_DWORD /d 1 /f >/dev/null
# The desktop is taken at the server's next start.
WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -w
wine_on_screen() {
  WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
    "$loader" "$@"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

failed=0
probe_check() {
  echo "--- $*"
  wine_on_screen "$probe" "$@" || failed=1
}

cp "$program" "$session_dir/DEPOSIT.EXE"
if [[ -n $screenshot ]]; then
  # The program's button in the task bar while it runs, taken once the probe has checked it.
  ready=$session_dir/shown
  wine_on_screen "$probe" "$(windows_path "$program")" button deposit "$(windows_path "$ready")" &
  probe_pid=$!
  x_session_until test -e "$ready" || fail "the probe did not get the program shown"
  desktop_window=$(xdotool search --name "^$desktop - Wine desktop\$" | head -n 1)
  import -window "${desktop_window:-root}" "$screenshot"
  rm -f "$ready"
  wait "$probe_pid" || failed=1
else
  probe_check "$(windows_path "$program")" button deposit
fi
probe_check "$(windows_path "$session_dir/DEPOSIT.EXE")" button Deposit
probe_check "$(windows_path "$program")" minimize
probe_check "$(windows_path "$program")" errorbox
probe_check "$(windows_path "$program")" maximized
probe_check "$(windows_path "$program")" minnoactive
((failed == 0)) || fail "see the checks above"
echo "every check held"
