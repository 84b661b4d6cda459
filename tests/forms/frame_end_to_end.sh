#!/usr/bin/env bash
# frame_test on a virtual X screen under a window manager that answers requests for frame
# extents. Exit code 77 (skipped) when the virtual screen or its tools are not installed.
set -euo pipefail
test_program=$1

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_require Xvfb xprop openbox
x_session_start 210
QT_QPA_PLATFORM=xcb "$test_program"
