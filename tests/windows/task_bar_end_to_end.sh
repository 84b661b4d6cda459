#!/usr/bin/env bash
# The Windows program as the system's shell sees it: task_bar_probe, beside it in a Wine desktop
# with Wine's task bar on a virtual X screen, reads its task-bar button (as deposit.exe and as a
# copy named DEPOSIT.EXE), minimises and restores it, opens its error box, starts it maximised
# and minimised without activation, and closes it from the button each time. With SCREENSHOT, the
# desktop with the program and its button is saved there while it runs.
# Usage: task_bar_end_to_end.sh LOADER ARCH PREFIX PROGRAM PROBE [SCREENSHOT]
#   LOADER: Wine's loader for the program's word size; ARCH: win64 or win32, the kind of the
#   test's own Wine prefix PREFIX, made on first use; PROBE: task_bar_probe.exe.
# Exit code 77 (skipped) when the virtual screen, its tools or Wine are not installed.
set -euo pipefail
loader=$1 arch=$2 prefix=$3 program=$(realpath "$4") probe=$(realpath "$5") screenshot=${6:-}
forms=$(dirname "${BASH_SOURCE[0]}")/../forms

# shellcheck source-path=SCRIPTDIR source=../forms/x_session.sh
source "$forms/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
x_session_require Xvfb xdotool xprop openbox import
wine_session_require "$loader"

# The desktop and its frame on the screen.
X_SESSION_SCREEN=1280x1024x24 x_session_start 140
wine_session_start "$loader" "$arch" "$prefix"
# Every program of the prefix in one desktop with Wine's task bar, from the server's next start.
desktop=deposit-test
"$wine_loader" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$desktop" /f >/dev/null
"$wine_loader" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop" /d 1024x768 /f \
  >/dev/null
"$wine_loader" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops\\$desktop" /v EnableShell \
  /t REG_DWORD /d 1 /f >/dev/null
"$wine_server" -k 2>/dev/null || true
"$wine_server" -w

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
failed=0
probe_check() {
  echo "--- $*"
  "$wine_loader" "$probe" "$@" || failed=1
}

cp "$program" "$session_dir/DEPOSIT.EXE"
if [[ -n $screenshot ]]; then
  # The program's button in the task bar while it runs, taken once the probe has checked it.
  ready=$session_dir/shown
  echo "--- button deposit, with a screenshot"
  "$wine_loader" "$probe" "$(windows_path "$program")" button deposit "$(windows_path "$ready")" &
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
