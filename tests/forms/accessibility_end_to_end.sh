#!/usr/bin/env bash
# What a screen reader reads of the built program: on a virtual screen under a window manager,
# with a session bus of its own and the accessibility bus that it starts on demand, the program
# registers with AT-SPI, and accessibility_end_to_end.py reads its tree (roles, names, label
# relations, texts, the buttons' actions and the error box). Closing the window then ends the
# program with 0.
# Exit code 77 (skipped) when the virtual screen, the session bus, the accessibility bus or
# Python's AT-SPI bindings are not installed.
set -euo pipefail
program=$1
here=$(dirname "${BASH_SOURCE[0]}")

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$here/x_session.sh"
x_session_require Xvfb xdotool xprop openbox dbus-run-session
# The accessibility bus is started on demand through the session bus; Debian keeps its launcher
# and registry here.
for daemon in /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
  [[ -x $daemon ]] || { echo "skipped: $daemon is not installed"; exit 77; }
done
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[[ -n $python ]] || { echo "skipped: no Python with the AT-SPI bindings (gir1.2-atspi-2.0)"; exit 77; }

x_session_own_bus "$0" "$@"

# The toolkit's own texts (the error box's button) in English.
export LC_ALL=C.UTF-8
x_session_start 170
# Qt registers with the accessibility bus even when no screen reader has asked for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
x_session_run_program "$program"
code=0
"$python" "$here/accessibility_end_to_end.py" "$(basename "$program")" || code=$?

# Closes the window with the system's close key and expects exit code 0. Now and then, after an
# accessibility client has been on the bus, the window manager misses the key and the program
# gets it instead (and ignores it, as it should): the key goes again while the window is shown.
x_session_close_window
if ((code != 0)); then exit 1; fi
echo "all accessibility checks passed; closed with exit code 0"
