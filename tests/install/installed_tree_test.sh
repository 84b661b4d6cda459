#!/usr/bin/env bash
# What `cmake --install` lays down, installed into a throwaway prefix as a packager does: the
# licence, the manual pages and, when the window is built, its desktop entry, metainfo and
# icon, each under the name and in the place where desktops and software centres look for it,
# all of the version the programs report; and every file accepted by its validator
# (desktop-file-validate, appstreamcli without the network, mandoc's lint, man with warnings).
# Exit code 77 (skipped) when a validator is not installed, once everything else has passed.
set -euo pipefail
cmake=$1 build=$2 source=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
"$cmake" --install "$build" --prefix "$root/usr" >/dev/null
share=$root/usr/share

cmp "$source/LICENSE" "$share/doc/deposit/LICENSE" || fail "the licence is not installed"
version=$("$root/usr/bin/deposit-schedule" --version)
version=${version##* }
pages=("$share/man/man1/deposit-schedule.1")
window=false
if [[ -e $root/usr/bin/deposit ]]; then
  window=true
  pages+=("$share/man/man1/deposit.1")
fi
for page in "${pages[@]}"; do
  [[ -f $page ]] || fail "no manual page $page"
  grep -qx ".Os deposit $version" "$page" || fail "$(basename "$page") is not of version $version"
done

if $window; then
  # The entry and the metainfo share the id; the entry starts an installed program with an
  # installed icon of every size.
  entries=("$share"/applications/*.desktop)
  ((${#entries[@]} == 1)) || fail "desktop entries: ${entries[*]}"
  entry=${entries[0]}
  id=$(basename "$entry" .desktop)
  metainfo=$share/metainfo/$id.metainfo.xml
  [[ -f $metainfo ]] || fail "no metainfo $id.metainfo.xml for the entry $id.desktop"
  for line in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "<release version=\"$version\" "; do
    grep -qF "$line" "$metainfo" || fail "no $line in $metainfo"
  done
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [[ -x $root/usr/bin/$program ]] || fail "the entry starts $program, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/$icon.png
    [[ -f $png ]] || fail "no icon $png"
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    ((width == size && height == size)) || fail "$png is $width x $height"
  done
  cmp "$source/res/deposit.svg" "$share/icons/hicolor/scalable/apps/$icon.svg" ||
    fail "the scalable icon is not res/deposit.svg"
fi

missing=()
validator() {
  if command -v "$1" >/dev/null; then return 0; fi
  missing+=("$1")
  return 1
}
if $window && validator desktop-file-validate; then
  # Its hints too: one that finds no main category means a menu without the program.
  said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects it: $said"
  [[ -z $said ]] || fail "desktop-file-validate: $said"
fi
if $window && validator appstreamcli; then
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects the metainfo"
  appstreamcli validate-tree --no-net --pedantic "$root" || fail "appstreamcli rejects the tree"
fi
if validator mandoc; then
  mandoc -T lint -W warning "${pages[@]}" || fail "mandoc finds faults in the manual pages"
fi
if validator man; then
  for page in "${pages[@]}"; do
    warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $(basename "$page"): $warnings"
  done
fi
if ((${#missing[@]} > 0)); then
  echo "skipped: not installed: ${missing[*]}"
  exit 77
fi
if $window; then
  echo "installed and valid: the manual pages, the entry $id.desktop, its metainfo and icon"
else
  echo "installed and valid: the manual page"
fi
