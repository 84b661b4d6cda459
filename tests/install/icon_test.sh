#!/usr/bin/env bash
# The icon theme's pictures are rendered from res/deposit.svg: the file must be what the
# drawing script draws now, and rendered at 32 and 64 pixels it must look like the pixel
# drawings of the window's icon at those sizes, so that the desktop and the window show the
# same icon. Exit code 77 (skipped) when python3 or rsvg-convert is not installed.
set -euo pipefail
res=$1
here=$(dirname "${BASH_SOURCE[0]}")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in python3 rsvg-convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$res/draw_images.py" "$work"
cmp "$work/deposit.svg" "$res/deposit.svg" ||
  fail "res/deposit.svg is not what draw_images.py draws"

# At least nine pixels in ten alike: antialiased edges differ, a shape out of place does not.
for drawing in mainicon:32 mainicon_2x:64; do
  name=${drawing%:*} size=${drawing#*:}
  rsvg-convert --width="$size" --height="$size" --output="$work/$size.png" "$res/deposit.svg"
  share=$(python3 "$here/icon_likeness.py" "$work/$size.png" "$res/$name.xpm")
  echo "at ${size}x$size: $share of the pixels as in $name.xpm"
  python3 -c "import sys; sys.exit(float(sys.argv[1]) < 0.9)" "$share" ||
    fail "deposit.svg at ${size}x$size does not look like $name.xpm"
done
