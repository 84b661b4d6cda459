#!/usr/bin/env bash
# The start-up benchmark on a virtual X screen of its own under a window manager: the built
# program against the same controls in plain Qt and against an empty Qt window, taking turns.
# Not a timed test: it reports figures.
# Usage: bench/startup_bench.sh BUILD_DIR [--runs=N]
# Exit code 77 when the virtual screen or its tools are not installed.
set -euo pipefail
build=$1
shift

# shellcheck source-path=SCRIPTDIR source=../tests/forms/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/forms/x_session.sh"
x_session_require Xvfb xprop openbox
[[ -x $build/bench/startup_bench ]] || { echo "skipped: startup_bench was not built"; exit 77; }
x_session_start 150

"$build/bench/startup_bench" "$@" deposit="$build/app/deposit" \
  controls="$build/bench/controls_window" bare="$build/bench/bare_window" |
  sed -e 's|^deposit / controls = .*|& (target at most 1.3)|' \
    -e 's|^deposit / bare = .*|& (for reference)|'
