#!/usr/bin/env bash
# The web page's figures in Debian's chromium, headless: the time from a navigation's start to
# the first schedule drawn (the defaults calculated by a click on OK as soon as the page has
# loaded, each load in a fresh browser context with no cache), as the median of several
# loads; and the long run "100" "0" "2147483647": its time and its longest frame.
# Not a timed test: it reports figures.
# Usage: bench/web_page_load.sh SITE_DIR [--loads=N]
# Exit code 77 (with one line why) when chromium is missing or cannot start.
set -euo pipefail
if (($# < 1)); then
  echo "usage: $0 SITE_DIR [--loads=N]" >&2
  exit 2
fi
site=$(cd "$1" && pwd)
shift

# shellcheck source-path=SCRIPTDIR source=../tests/web/browser_env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/web/browser_env.sh"

WEB_SITE_DIR=$site node "$(dirname "${BASH_SOURCE[0]}")/web_page_load.mjs" "$@"
