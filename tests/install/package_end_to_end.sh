#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a throwaway folder, the command line
# program runs from there and writes the schedule, the window starts from there on a virtual
# screen, and the desktop entry leads to a program, an icon and a metainfo that are all in the
# package. The control file names the version the programs report and the libraries they
# need (found by dpkg-shlibdeps), and everything installs under /usr.
# Usage: package_end_to_end.sh PACKAGE.deb
#        package_end_to_end.sh --make CPACK BUILD  (packs the build tree into a scratch folder)
# Exit code 77 (skipped) when the Debian tools, the virtual screen or its tools are missing.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=../forms/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../forms/x_session.sh"
scratch=$(mktemp -d)
trap 'x_session_cleanup; rm -rf "$scratch"' EXIT

if [[ ${1:-} == --make ]]; then
  cpack=$2 build=$3
  x_session_require dpkg-deb dpkg-shlibdeps file
  log=$scratch/cpack.log
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/made" >"$log" 2>&1 ||
    fail "cpack: $(cat "$log")"
  packages=("$scratch"/made/*.deb)
  ((${#packages[@]} == 1)) || fail "cpack made ${packages[*]}"
  package=${packages[0]}
else
  package=$1
  x_session_require dpkg-deb
fi

root=$scratch/root
dpkg-deb -x "$package" "$root"
field() { dpkg-deb --field "$package" "$1"; }

# Under /usr only: nothing in /usr/local, /etc or /opt, and no library of the program's own.
top=$(cd "$root" && find . -mindepth 1 -maxdepth 2 | sort | tr '\n' ' ')
[[ $top == "./usr ./usr/bin ./usr/share " ]] || fail "the package holds $top"

[[ $(field Package) == deposit ]] || fail "the package is named $(field Package)"
version=$("$root/usr/bin/deposit-schedule" --version) || fail "the unpacked deposit-schedule does not run"
[[ $(field Version) == "${version##* }" ]] ||
  fail "the package is of version $(field Version), the program of ${version##* }"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
  [[ ", $depends," == *", $library "* ]] || fail "the package does not depend on $library: $depends"
done

# The window's defaults under the C locale: a full stop for the decimal mark, then UTF-8.
LC_ALL=C.UTF-8 "$root/usr/bin/deposit-schedule" 100 5 3 >"$scratch/schedule" ||
  fail "deposit-schedule 100 5 3 ended with $?"
printf '%s\n' 100 105 110.25 --------------- '115.7625 увеличилась в 1.157625 раз' '' |
  cmp -s - "$scratch/schedule" || fail "deposit-schedule 100 5 3 wrote: $(cat "$scratch/schedule")"

# The entry, named by the program's id like its metainfo, starts a program of the package
# and names an icon the package has in the icon theme, as a picture and as shapes.
share=$root/usr/share
entries=("$share"/applications/*.desktop)
((${#entries[@]} == 1)) || fail "desktop entries: ${entries[*]}"
entry=${entries[0]}
id=$(basename "$entry" .desktop)
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ $program == deposit && -x $root/usr/bin/$program ]] || fail "the entry starts '$program'"
for path in "metainfo/$id.metainfo.xml" "icons/hicolor/scalable/apps/$icon.svg" \
  "icons/hicolor/48x48/apps/$icon.png" "icons/hicolor/256x256/apps/$icon.png" \
  doc/deposit/copyright doc/deposit/changelog.gz \
  man/man1/deposit.1.gz man/man1/deposit-schedule.1.gz; do
  [[ -f $share/$path ]] || fail "the package has no usr/share/$path"
done
strays=$(cd "$share/icons" && find . -type f ! -path "./hicolor/*/apps/$icon.*")
[[ -z $strays ]] || fail "icons the entry does not name: $strays"

# The window of the unpacked program, of the class the entry claims; closed, it ends with 0.
x_session_require Xvfb xdotool xprop openbox
x_session_start 230
x_session_run_program "$root/usr/bin/$program"
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"$class\", \"$class\"" ||
  fail "the entry claims the class $class, the window has $(xprop -id "$window" WM_CLASS)"
x_session_close_window
echo "$(basename "$package"): the schedule, the window of class $class, the entry $id.desktop"
