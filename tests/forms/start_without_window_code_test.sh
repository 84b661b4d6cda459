#!/usr/bin/env bash
# The program started where the window's library is missing or broken: it says why and ends
# with the exit code of a failed start, and never loads a library from the current directory.
# Usage: start_without_window_code_test.sh PROGRAM LIBRARY_NAME
set -euo pipefail
program=$1
library=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir "$scratch/bin" "$scratch/cwd"
cp "$program" "$scratch/bin/deposit"
# A working library where only a search of the current directory would find it.
cp "$(dirname "$program")/$library" "$scratch/cwd/$library"

# Each case: what lies beside the program, and what the start must say.
run_case() {
  local name=$1 beside=$2 said=$3
  rm -f "$scratch/bin/$library"
  case $beside in
    nothing) ;;
    empty) : >"$scratch/bin/$library" ;;
  esac
  local status=0
  (cd "$scratch/cwd" && LD_LIBRARY_PATH=. QT_QPA_PLATFORM=offscreen \
    timeout 20 "$scratch/bin/deposit" 2>"$scratch/said") || status=$?
  [[ $status == 217 ]] || fail "$name: exit code $status"
  grep -q "deposit: the window's code does not load: .*$said" "$scratch/said" ||
    fail "$name: said '$(cat "$scratch/said")'"
}
run_case "no library" nothing "cannot find $library"
run_case "an empty file as the library" empty "$library"
echo "passed: a missing and a broken library"
