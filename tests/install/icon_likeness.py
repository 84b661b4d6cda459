#!/usr/bin/env python3
"""Prints how alike a rendered picture of the icon (PNG, 8-bit RGBA as rsvg-convert writes
it) and its pixel drawing (XPM) of the same size are: the share of the pixels that either
one colours where the picture's pixel, taken as the nearest colour of the drawing's
palette (or as transparent when it is mostly so), is the drawing's.
Usage: icon_likeness.py PICTURE.png DRAWING.xpm"""
import re
import struct
import sys
import zlib


def read_png(path):
  with open(path, "rb") as f:
    data = f.read()
  assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
  pos, idat, header = 8, b"", None
  while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
      header = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
      idat += body
    pos += 12 + length
  width, height, depth, colour_type, _, _, interlace = header
  assert (depth, colour_type, interlace) == (8, 6, 0), "not 8-bit RGBA without interlace"
  raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
  for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
      left = line[i - 4] if i >= 4 else 0
      up, up_left = previous[i], previous[i - 4] if i >= 4 else 0
      if kind == 1:
        line[i] = (line[i] + left) & 0xFF
      elif kind == 2:
        line[i] = (line[i] + up) & 0xFF
      elif kind == 3:
        line[i] = (line[i] + (left + up) // 2) & 0xFF
      elif kind == 4:
        p = left + up - up_left
        pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
        predicted = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
        line[i] = (line[i] + predicted) & 0xFF
    rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
    previous = line
  return rows


def read_xpm(path):
  strings = re.findall(r'"([^"]*)"', open(path).read())
  width, height, count, _ = map(int, strings[0].split())
  palette = {}
  for entry in strings[1:1 + count]:
    value = entry[2:].split()[-1]
    palette[entry[0]] = None if value == "None" else tuple(
        int(value[i:i + 2], 16) for i in (1, 3, 5))
  rows = [[palette[key] for key in row] for row in strings[1 + count:1 + count + height]]
  return rows, [colour for colour in palette.values() if colour is not None]


def likeness(picture, drawing, palette):
  def nearest(pixel):
    if pixel[3] < 128:
      return None
    return min(palette, key=lambda c: sum((a - b) ** 2 for a, b in zip(c, pixel[:3])))

  coloured = same = 0
  for picture_row, drawing_row in zip(picture, drawing):
    for pixel, wanted in zip(picture_row, drawing_row):
      seen = nearest(pixel)
      if seen is None and wanted is None:
        continue
      coloured += 1
      same += seen == wanted
  return same / coloured


if __name__ == "__main__":
  picture = read_png(sys.argv[1])
  drawing, palette = read_xpm(sys.argv[2])
  assert (len(picture), len(picture[0])) == (len(drawing), len(drawing[0])), "sizes differ"
  print("%.3f" % likeness(picture, drawing, palette))
