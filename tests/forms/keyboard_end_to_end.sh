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
# shellcheck source-path=SCRIPTDIR source=form1_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/form1_session.sh"
x_session_require Xvfb xdotool xclip xprop openbox setxkbmap

# Number texts with a point as the decimal mark.
export LC_ALL=C.UTF-8
if [[ $(locale decimal_point 2>&1) != . ]]; then
  echo "skipped: no locale C.UTF-8 with a point as its decimal mark"
  exit 77
fi

x_session_start 120
# Russian as the keyboard's second group, as the key checks expect.
setxkbmap -layout us,ru
x_session_run_program "$program"
timeout 10 xdotool windowactivate --sync "$window" || fail "could not activate the window"

form1_key_checks

x_session_close_window
if ((failures > 0)); then
  echo "$failures of the window's key checks failed"
  exit 1
fi
echo "all key checks passed; closed with exit code 0"
