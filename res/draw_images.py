#!/usr/bin/env python3
"""Draws the program's images as 16-colour XPM files beside this script.

bbok.xpm and bbno.xpm are glyph strips of two 18x18 images (enabled, disabled) whose first
image has olive (#808000) at its bottom-left pixel: the button makes that colour
transparent. mainicon.xpm is the 32x32 application icon with a transparent surround.
Run it again after changing a drawing: python3 res/draw_images.py
"""
import math
import os

# The 16-colour palette's entries that the drawings use, by XPM key.
COLOURS = {
    " ": "None", ".": "#808000", "k": "#000000", "w": "#FFFFFF", "d": "#808080",
    "l": "#00FF00", "g": "#008000", "n": "#000080", "r": "#FF0000", "m": "#800000",
    "y": "#FFFF00", "o": "#808000", "b": "#0000FF",
}

# The check mark, pixel by pixel: light green upper edges, dark green body, dark blue
# shadow along the lower edges.
CHECK_MARK = """\
..................
..................
..................
................l.
...............lg.
..............lgg.
.............lggg.
..l.........lgggn.
..gl.......lgggn..
..ggl.....lgggn...
..gggl...lgggn....
..ngggl.lgggn.....
...nggglgggn......
....ngggggn.......
.....ngggn........
......ngn.........
.......n..........
..................""".split("\n")


def distance(x, y, cx, cy):
  return math.hypot(x + 0.5 - cx, y + 0.5 - cy)


def prohibition_sign():
  """A red ring crossed by a bar from upper left to lower right, lit from the upper left:
  dark red on the shaded edges and a grey shadow outside the ring's lower right."""
  outer, inner, size = 8.1, 5.6, 18

  def ring(x, y):
    return inner <= distance(x, y, 9, 9) <= outer

  def bar(x, y):
    return distance(x, y, 9, 9) < inner + 0.5 and abs(x - y) <= 1

  def sign(x, y):
    return 0 <= x < size and 0 <= y < size and (ring(x, y) or bar(x, y))

  rows = []
  for y in range(size):
    row = ""
    for x in range(size):
      across = (x + 0.5 - 9) + (y + 0.5 - 9)  # > 0: lower right
      d = distance(x, y, 9, 9)
      if sign(x, y):
        shaded = (ring(x, y) and ((d > outer - 1 and across > 2) or
                                  (d < inner + 1 and across < -2))) or (bar(x, y) and y - x == 1)
        row += "m" if shaded else "r"
      elif sign(x - 1, y - 1) and d > outer:
        row += "d"
      else:
        row += "."
    rows.append(row)
  return rows


def money_icon():
  """A stack of four gold coins with a blue percent sign above it on the right."""
  size = 32
  image = [[" "] * size for _ in range(size)]

  def put(x, y, key):
    if 0 <= x < size and 0 <= y < size:
      image[y][x] = key

  def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1

  def coin(cx, cy, rx=10, ry=4, thickness=3):
    steps = [i * 0.25 for i in range(4 * thickness + 1)]
    pixels = {}
    for y in range(size):
      for x in range(size):
        if in_ellipse(x, y, cx, cy, rx, ry):  # the face, with a rim and a gleam
          rim = not in_ellipse(x, y, cx, cy, rx - 1.3, ry - 1.0)
          gleam = in_ellipse(x, y, cx - 3, cy - 1, 3, 1.2)
          pixels[(x, y)] = "o" if rim else ("w" if gleam else "y")
        elif any(in_ellipse(x, y, cx, cy + t, rx, ry) for t in steps[1:]):  # the edge
          top = not any(in_ellipse(x, y - 1, cx, cy + t, rx, ry) for t in steps)
          bottom = (not in_ellipse(x, y + 1, cx, cy + thickness, rx, ry) and
                    not in_ellipse(x, y, cx, cy + thickness - 1, rx, ry))
          pixels[(x, y)] = "k" if top or bottom else ("y" if x < cx - 4 else "o")
    for (x, y), key in pixels.items():
      put(x, y, key)
    for (x, y) in pixels:  # a black outline where nothing is drawn yet
      for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        px, py = x + dx, y + dy
        if (px, py) not in pixels and 0 <= px < size and 0 <= py < size and image[py][px] == " ":
          put(px, py, "k")

  def disc(cx, cy, radius, key):
    for y in range(size):
      for x in range(size):
        if distance(x, y, cx, cy) <= radius:
          put(x, y, key)

  def stroke(x0, y0, x1, y1, radius, key):
    vx, vy = x1 - x0, y1 - y0
    for y in range(size):
      for x in range(size):
        px, py = x + 0.5, y + 0.5
        t = max(0, min(1, ((px - x0) * vx + (py - y0) * vy) / (vx * vx + vy * vy)))
        if math.hypot(px - x0 - t * vx, py - y0 - t * vy) <= radius:
          put(x, y, key)

  for level in range(4):
    coin(12, 26 - 4 * level)
  for radius, key in ((2.0, "k"), (1.0, "b")):  # black outline, then blue
    stroke(29.5, 2.5, 20, 17, radius, key)
    disc(21.5, 5.5, radius + 1.4, key)
    disc(27.5, 14, radius + 1.4, key)
  return ["".join(row) for row in image]


def write_xpm(name, rows):
  keys = sorted(set("".join(rows)))
  lines = ["/* XPM */", "static const char* const %s_xpm[] = {" % name,
           '"%d %d %d 1",' % (len(rows[0]), len(rows), len(keys))]
  lines += ['"%s c %s",' % (key, COLOURS[key]) for key in keys]
  lines += ['"%s"%s' % (row, "," if i < len(rows) - 1 else "") for i, row in enumerate(rows)]
  lines.append("};")
  with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".xpm"), "w") as f:
    f.write("\n".join(lines) + "\n")


def strip(enabled, disabled_keys):
  """The enabled image and, to its right, the disabled one drawn from it."""
  return [row + "".join(disabled_keys.get(key, key) for key in row) for row in enabled]


if __name__ == "__main__":
  # Disabled looks: the symbol in grey, its shaded side in white.
  write_xpm("bbok", strip(CHECK_MARK, {"l": "d", "g": "d", "n": "w"}))
  write_xpm("bbno", strip(prohibition_sign(), {"r": "d", "m": "d", "d": "w"}))
  write_xpm("mainicon", money_icon())
