# Sourced by the page's tests and its load benchmark: Debian's chromium, or exit 77 with one
# line saying why, and the pinned puppeteer-core installed under build/web/ (no browser
# download: the browser is the system's).
# shellcheck shell=bash

web_chromium=/usr/bin/chromium
web_tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web_modules_dir=$(cd "$web_tests_dir/../.." && pwd)/build/web/puppeteer

# Exits 77 unless chromium is there and starts headless.
web_require_chromium() {
  if [[ ! -x $web_chromium ]]; then
    echo "skipped: $web_chromium is not installed"
    exit 77
  fi
  # The launcher script of Debian's package prints noise of its own on stderr.
  if ! timeout 60 "$web_chromium" --headless --no-sandbox --disable-gpu --dump-dom about:blank \
    >/dev/null 2>&1; then
    echo "skipped: $web_chromium cannot start headless"
    exit 77
  fi
}

# npm ci of the pinned lock, again only when the lock has changed since the last install.
web_install_puppeteer() {
  local stamp=$web_modules_dir/installed-lock.json
  if [[ -f $stamp ]] && cmp -s "$stamp" "$web_tests_dir/package-lock.json" &&
    [[ -d $web_modules_dir/node_modules/puppeteer-core ]]; then
    return
  fi
  mkdir -p "$web_modules_dir"
  cp "$web_tests_dir/package.json" "$web_tests_dir/package-lock.json" "$web_modules_dir/"
  # The pinned release declares a newer node than Debian's 20, on which it runs as it is.
  # Its report goes to standard error: standard output is for the figures and the results.
  (cd "$web_modules_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund \
    --loglevel=error --engine-strict=false) >&2
  cp "$web_tests_dir/package-lock.json" "$stamp"
}

web_require_chromium
web_install_puppeteer
export WEB_NODE_MODULES=$web_modules_dir/node_modules
export WEB_CHROMIUM=$web_chromium
