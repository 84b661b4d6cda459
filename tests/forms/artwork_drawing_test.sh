#!/usr/bin/env bash
# The images at 100% are the specified ones: their files keep the checksums they were first
# drawn with. And the drawing script makes exactly the images the program is built with, the
# ones at twice the size too, so that a changed drawing cannot go unnoticed at either size.
# Exit code 77 (skipped) for the second half when python3 is not installed.
set -euo pipefail
res=$1

(cd "$res" && sha256sum --quiet -c) <<'SUMS' || { echo "FAIL: an image at 100% changed" >&2; exit 1; }
d11b2f3dfab4709f18d478bb18e909bb415263f57522a8946ca69a4db22ac56c  bbok.xpm
9b47a3031f9e0bab533567cd8fe34116bc32c99ed2c0170ae54e1ba730156dcc  bbno.xpm
ff2e868e68b0403ad0394023aa5b34cc2fab218ecb827a073c03f9f9b13096fe  mainicon.xpm
SUMS

if ! command -v python3 >/dev/null; then
  echo "skipped: python3 is not installed"
  exit 77
fi
drawn=$(mktemp -d)
trap 'rm -rf "$drawn"' EXIT
python3 "$res/draw_images.py" "$drawn"
for image in bbok bbno mainicon bbok_2x bbno_2x mainicon_2x; do
  cmp "$drawn/$image.xpm" "$res/$image.xpm" ||
    { echo "FAIL: res/$image.xpm is not what draw_images.py draws" >&2; exit 1; }
done
echo "the six images are as drawn, those at 100% as specified"
