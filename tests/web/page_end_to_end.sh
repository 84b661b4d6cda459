#!/usr/bin/env bash
# The web page in Debian's chromium, headless, driven by puppeteer-core: its lines and
# messages against the native command line, its long run, keys, error box, accessibility
# tree, privacy and layout, and a screenshot (build/web/page.png, and PATH when given).
# Usage: tests/web/page_end_to_end.sh [--screenshot=PATH] SITE_DIR NATIVE_DEPOSIT_SCHEDULE
# Exit code 0 when every test passed, 77 (with one line why) when chromium is missing or
# cannot start, else 1.
set -euo pipefail
screenshot=
if [[ ${1-} == --screenshot=* ]]; then
  screenshot=${1#--screenshot=}
  shift
fi
if (($# != 2)); then
  echo "usage: $0 [--screenshot=PATH] SITE_DIR NATIVE_DEPOSIT_SCHEDULE" >&2
  exit 2
fi
site=$(cd "$1" && pwd)
native=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
[[ -f $site/index.html ]] || { echo "no index.html in $site" >&2; exit 1; }
[[ -x $native ]] || { echo "$native is not a program" >&2; exit 1; }

# shellcheck source-path=SCRIPTDIR source=browser_env.sh
source "$(dirname "${BASH_SOURCE[0]}")/browser_env.sh"

# One file at a time: the long run's latency is measured on a browser that has the machine's
# share to itself. A test whose waits all end in time still ends within five minutes.
WEB_SITE_DIR=$site WEB_NATIVE_SCHEDULE=$native WEB_SCREENSHOT=$screenshot \
  node --test --test-concurrency=1 --test-timeout=300000 --test-reporter=spec \
  "$web_tests_dir"/*.test.mjs
