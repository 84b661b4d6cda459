#!/usr/bin/env bash
# The Windows packages as a user gets them, under Wine in a fresh prefix of the test's own:
# the installer, run silently, lays the two programs and the licence texts into
# "Program Files\deposit" and nothing else, a Start menu shortcut "deposit" to deposit.exe and
# an entry in the installed programs (name, version, icon, publisher; nothing to modify). The
# installed deposit-schedule.exe writes what this machine's own build writes; the installed
# deposit.exe shows its window on a virtual screen and ends with exit code 0 when closed. The
# uninstaller named by that entry, run silently as the system runs it, then leaves nothing:
# no folder, no shortcut, no registry key. The ZIP holds the same files at its top.
# Usage: installer_test.sh ARCH INSTALLER ZIP NATIVE_DEPOSIT_SCHEDULE   (ARCH: win64 or win32)
# Exit code 77 (skipped) when Wine, the virtual screen or its tools are missing.
set -euo pipefail
arch=$1 installer=$2 zip=$3 native=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../forms/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../forms/x_session.sh"
scratch=$(mktemp -d)
prefix=$scratch/wineprefix
stop_wine() {
  if [[ -d $prefix ]]; then WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true; fi
}
trap 'x_session_cleanup; stop_wine; rm -rf "$scratch"' EXIT

case $arch in
  win64) loader=/usr/lib/wine/wine64 ;;
  win32) loader=/usr/lib/wine/wine ;;
  *) fail "unknown ARCH $arch (win64 or win32)" ;;
esac
x_session_require "$loader" unzip Xvfb xdotool xprop openbox
# The prefix's regional settings follow this locale: a full stop for the decimal mark here and
# in the native program.
export LC_ALL=C.UTF-8
wine() { sh "$here/../../cmake/toolchains/wine-run.sh" "$loader" "$prefix" "$arch" "$@"; }
# A registry value as `reg query` prints it ("NAME  TYPE  DATA"); the installer is a 32-bit
# program and writes the 32-bit view.
registry_value() {
  wine reg query "$1" /v "$2" /reg:32 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p"
}
registry_key_exists() { wine reg query "$1" /reg:32 >/dev/null 2>&1; }

version=$("$native" --version)
version=${version##* }
[[ $(basename "$installer") == "deposit-$version-$arch.exe" ]] ||
  fail "the installer is named $(basename "$installer"), not deposit-$version-$arch.exe"
[[ $(basename "$zip") == "deposit-$version-$arch.zip" ]] ||
  fail "the ZIP is named $(basename "$zip"), not deposit-$version-$arch.zip"
# What the program's folder holds, in the order of `LC_ALL=C sort`.
files=(LICENSE.txt Qt-COPYRIGHT.txt Qt-LICENSE-GPL-3.txt Qt-LICENSE-LGPL-3.txt Qt-NOTICE.txt
  deposit-schedule.exe deposit.exe)

# --- The ZIP: the files at its top, no folder.
listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[[ $listing == "${files[*]} " ]] || fail "the ZIP holds $listing, not ${files[*]}"

# --- The 64-bit installer on 32-bit Windows: it lays down nothing and fails.
if [[ $arch == win64 ]]; then
  prefix32=$scratch/wineprefix32
  status=0
  sh "$here/../../cmake/toolchains/wine-run.sh" /usr/lib/wine/wine "$prefix32" win32 \
    "$installer" /S || status=$?
  WINEPREFIX=$prefix32 /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  [[ $status == 2 ]] || fail "on 32-bit Windows the 64-bit installer ended with $status, not 2"
  [[ ! -e $prefix32/drive_c/Program\ Files/deposit ]] ||
    fail "on 32-bit Windows the 64-bit installer left C:\\Program Files\\deposit"
  rm -rf "$prefix32"
  refused="; on 32-bit Windows it refused"
fi

# --- Installed silently, with the shell's folders of all users (the installer asks for an
# administrator, as Wine's user is).
wine "$installer" /S || fail "the installer ended with $?"
drive=$prefix/drive_c
folder='C:\Program Files\deposit'
installed=$drive/Program\ Files/deposit
[[ -d $installed ]] || fail "no folder $folder; Program Files holds: $(ls "$drive/Program Files")"
held=$(cd "$installed" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
expected=$(printf '%s\n' "${files[@]}" Uninstall.exe | LC_ALL=C sort | tr '\n' ' ')
[[ $held == "$expected" ]] || fail "$folder holds $held, not $expected"
grep -q "^MIT License" "$installed/LICENSE.txt" || fail "LICENSE.txt is not the program's licence"
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$installed/Qt-LICENSE-LGPL-3.txt" ||
  fail "Qt-LICENSE-LGPL-3.txt is not the LGPL"
grep -qx "Files: src/3rdparty/freetype/\*" "$installed/Qt-COPYRIGHT.txt" ||
  fail "Qt-COPYRIGHT.txt does not name the copyright of Qt's FreeType"
for line in "deposit.exe contains Qt " "apt-get source qt6-base=" "scripts/windows-qt"; do
  grep -qF "$line" "$installed/Qt-NOTICE.txt" || fail "Qt-NOTICE.txt does not say '$line'"
done

# The files as the system reads them: the programs stripped (no symbol table), deposit.exe with
# its icon group MAINICON, which the entry below shows, and the shortcut's target. The ZIP's
# files are the installed ones; its programs differ only in the time stamp and check sum that
# each stripping writes into the header.
read_files() {
  python3 - "$@" <<'EOF'
import struct, sys
def pe_symbols(path):
    data = open(path, "rb").read()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<I", data, header + 16)[0]  # NumberOfSymbols
def has_icon(path, name):
    return name.encode("utf-16-le") in open(path, "rb").read()
def link_target(path):
    # A shell link: its header, the item list when there is one, then the link's local path.
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 1:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if not flags & 2:
        return ""
    local_path = offset + struct.unpack_from("<I", data, offset + 16)[0]
    return data[local_path:data.index(b"\0", local_path)].decode("cp1252")
def without_stamps(path):
    data = bytearray(open(path, "rb").read())
    if data[:2] == b"MZ":
        header = struct.unpack_from("<I", data, 0x3C)[0]
        data[header + 8:header + 12] = bytes(4)  # TimeDateStamp
        data[header + 24 + 64:header + 24 + 68] = bytes(4)  # CheckSum
    return data
what, path = sys.argv[1], sys.argv[2]
print({"symbols": lambda: pe_symbols(path), "mainicon": lambda: has_icon(path, "MAINICON"),
       "link": lambda: link_target(path),
       "same": lambda: without_stamps(path) == without_stamps(sys.argv[3])}[what]())
EOF
}
unzip -q "$zip" -d "$scratch/zip"
for file in "${files[@]}"; do
  [[ $(read_files same "$installed/$file" "$scratch/zip/$file") == True ]] ||
    fail "$file in $folder is not the ZIP's $file"
done
for program in deposit.exe deposit-schedule.exe; do
  [[ $(read_files symbols "$installed/$program") == 0 ]] || fail "$program is not stripped"
done
[[ $(read_files mainicon "$installed/deposit.exe") == True ]] ||
  fail "deposit.exe has no icon group MAINICON"

programs=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs
shortcut=$programs/deposit/deposit.lnk
[[ -f $shortcut ]] || fail "no Start menu shortcut deposit\\deposit.lnk: $(cd "$programs" && find .)"
target=$(read_files link "$shortcut")
[[ $target == "$folder\\deposit.exe" ]] || fail "the shortcut starts '$target'"

# The entry in the installed programs.
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\deposit'
check_value() {
  local value
  value=$(registry_value "$entry" "$1")
  [[ $value == "$2" ]] || fail "$entry: $1 is '$value', not '$2'"
}
check_value DisplayName "REG_SZ deposit"
check_value DisplayVersion "REG_SZ $version"
check_value DisplayIcon "REG_SZ $folder\\deposit.exe"
check_value Publisher "REG_SZ the deposit developers"
check_value NoModify "REG_DWORD 0x1"
check_value NoRepair "REG_DWORD 0x1"
check_value UninstallString "REG_SZ \"$folder\\Uninstall.exe\""

# --- The installed programs run: the default run's lines as the native program writes them.
LC_ALL=C.UTF-8 "$native" 100 5 3 >"$scratch/expected"
wine "$folder\\deposit-schedule.exe" 100 5 3 >"$scratch/schedule" ||
  fail "the installed deposit-schedule.exe 100 5 3 ended with $?"
cmp -s "$scratch/expected" "$scratch/schedule" ||
  fail "the installed deposit-schedule.exe wrote: $(cat "$scratch/schedule")"

# The window, started as the shortcut starts it, on a virtual screen; closed, it ends with 0.
# Wine's desktop takes the display of the wine server's first program: the server that ran
# the programs above without one is ended first.
stop_wine
WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -w
x_session_start 260
cat >"$scratch/deposit" <<EOF
#!/bin/sh
WINEPREFIX='$prefix' WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
  exec '$loader' '$target'
EOF
chmod +x "$scratch/deposit"
x_session_run_program "$scratch/deposit"
x_session_close_window

# --- Uninstalled as the system does it: the entry's uninstaller, which copies itself out of
# the folder and removes everything from there, then ends; waited for until nothing is left.
uninstaller=$(registry_value "$entry" UninstallString)
uninstaller=${uninstaller#REG_SZ \"}
wine "${uninstaller%\"}" /S || fail "the uninstaller ended with $?"
vendor='HKLM\Software\the deposit developers'
left() {
  local -a what=()
  [[ ! -e $installed ]] || what+=("$folder: $(cd "$installed" && find . -mindepth 1 | tr '\n' ' ')")
  [[ ! -e $programs/deposit ]] || what+=("the Start menu folder deposit")
  # The keys are read once the files are gone: each read is a program run under Wine.
  if ((${#what[@]} == 0)); then
    ! registry_key_exists "$entry" || what+=("$entry")
    ! registry_key_exists "$vendor" || what+=("$vendor")
  fi
  printf '%s\n' "${what[@]}"
}
give_up=$((SECONDS + 120))
until [[ -z $(left) ]]; do
  ((SECONDS < give_up)) || fail "two minutes after the uninstaller, still there: $(left)"
  sleep 0.2
done
echo "installer_test: $(basename "$installer") and $(basename "$zip"): ${#files[@]} files in" \
  "$folder, the shortcut, the entry of version $version; the schedule and the window ran;" \
  "uninstalled, nothing left${refused-}"
