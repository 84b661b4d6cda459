#!/usr/bin/env python3
"""Draws the program's images as 16-colour XPM files and the application icon as SVG beside
this script (or into FOLDER).

bbok.xpm and bbno.xpm are glyph strips of two 18x18 images (enabled, disabled) whose first
image has olive (#808000) at its bottom-left pixel: the button makes that colour
transparent. mainicon.xpm is the 32x32 application icon with a transparent surround.
Each image is drawn a second time at twice the size (bbok_2x.xpm, bbno_2x.xpm,
mainicon_2x.xpm) for screens that scale by 1.5 or more: the shapes are measured in pixels
of the small image, so the large one shows the same picture with finer edges, and lines
one pixel wide in the small image are two pixels wide in the large one. The check mark is
drawn pixel by pixel, so its large image is the small one enlarged by the Scale2x rule,
which keeps its diagonal edges smooth.
deposit.svg is the application icon as shapes, for the desktop's icon theme: the same coins
and percent sign in the same colours, measured in the same 32 units, from which the theme's
pictures of every size are rendered.
Run it again after changing a drawing: python3 res/draw_images.py [FOLDER]
"""
import math
import os
import sys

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


def centres(size, scale):
  """The pixels of an image of `size` small-image pixels drawn at `scale`: each one's
  indices and its centre measured in small-image pixels."""
  for y in range(size * scale):
    for x in range(size * scale):
      yield x, y, (x + 0.5) / scale, (y + 0.5) / scale


def scale2x(rows):
  """The pixel drawing at twice its size: each pixel becomes four, and a corner takes the
  colour of the two neighbours beside it where they agree, so diagonal edges stay smooth."""
  height, width = len(rows), len(rows[0])

  def at(x, y):
    return rows[min(max(y, 0), height - 1)][min(max(x, 0), width - 1)]

  large = [[""] * (2 * width) for _ in range(2 * height)]
  for y in range(height):
    for x in range(width):
      centre = at(x, y)
      up, down, left, right = at(x, y - 1), at(x, y + 1), at(x - 1, y), at(x + 1, y)
      if up != down and left != right:
        corners = (left if left == up else centre, right if up == right else centre,
                   left if left == down else centre, right if down == right else centre)
      else:
        corners = (centre,) * 4
      large[2 * y][2 * x], large[2 * y][2 * x + 1] = corners[0], corners[1]
      large[2 * y + 1][2 * x], large[2 * y + 1][2 * x + 1] = corners[2], corners[3]
  return ["".join(row) for row in large]


def prohibition_sign(scale=1):
  """A red ring crossed by a bar from upper left to lower right, lit from the upper left:
  dark red on the shaded edges and a grey shadow outside the ring's lower right."""
  outer, inner, size = 8.1, 5.6, 18

  def ring(px, py):
    return inner <= math.hypot(px - 9, py - 9) <= outer

  # The bar is three pixel diagonals wide in the small image; its lower-left diagonal is
  # shaded.
  def bar(px, py):
    return math.hypot(px - 9, py - 9) < inner + 0.5 and abs(px - py) <= 1.5

  def sign(px, py):
    return 0 < px < size and 0 < py < size and (ring(px, py) or bar(px, py))

  rows = [[""] * (size * scale) for _ in range(size * scale)]
  for x, y, px, py in centres(size, scale):
    across = (px - 9) + (py - 9)  # > 0: lower right
    d = math.hypot(px - 9, py - 9)
    if sign(px, py):
      shaded = (ring(px, py) and ((d > outer - 1 and across > 2) or
                                  (d < inner + 1 and across < -2))) or (bar(px, py) and py - px > 0.5)
      key = "m" if shaded else "r"
    elif sign(px - 1, py - 1) and d > outer:
      key = "d"
    else:
      key = "."
    rows[y][x] = key
  return ["".join(row) for row in rows]


# The application icon's shapes, in pixels of its 32x32 image: a stack of four gold coins,
# the lowest first, and a blue percent sign above it on the right.
ICON_SIZE = 32
COIN_CENTRES = [(12, 26 - 4 * level) for level in range(4)]
COIN_RADII = (10, 4)
COIN_THICKNESS = 3
RIM = (1.3, 1.0)  # how much narrower and lower the coin's face is inside its rim
GLEAM = (-3, -1, 3, 1.2)  # the white gleam on the face: offset from the centre, radii
SIDE_LIT_BEFORE = -3.5  # the coin's edge is yellow left of this, from the centre, else olive
PERCENT_BAR = (29.5, 2.5, 20, 17)
PERCENT_DOTS = ((21.5, 5.5), (27.5, 14))
PERCENT_DOT_WIDENING = 1.4  # the dots' radius beyond the bar's half width
PERCENT_PENS = ((2.0, "k"), (1.0, "b"))  # half widths: black outline, then blue


def money_icon(scale=1):
  """The application icon, pixel by pixel."""
  size = ICON_SIZE
  image = [[" "] * (size * scale) for _ in range(size * scale)]

  def put(x, y, key):
    if 0 <= x < size * scale and 0 <= y < size * scale:
      image[y][x] = key

  def in_ellipse(px, py, cx, cy, rx, ry):
    return ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1

  def coin(cx, cy, rx=COIN_RADII[0], ry=COIN_RADII[1], thickness=COIN_THICKNESS):
    steps = [i * 0.25 for i in range(4 * thickness + 1)]
    pixels = {}
    gx, gy, grx, gry = GLEAM
    for x, y, px, py in centres(size, scale):
      if in_ellipse(px, py, cx, cy, rx, ry):  # the face, with a rim and a gleam
        rim = not in_ellipse(px, py, cx, cy, rx - RIM[0], ry - RIM[1])
        gleam = in_ellipse(px, py, cx + gx, cy + gy, grx, gry)
        pixels[(x, y)] = "o" if rim else ("w" if gleam else "y")
      elif any(in_ellipse(px, py, cx, cy + t, rx, ry) for t in steps[1:]):  # the edge
        top = not any(in_ellipse(px, py - 1, cx, cy + t, rx, ry) for t in steps)
        bottom = (not in_ellipse(px, py + 1, cx, cy + thickness, rx, ry) and
                  not in_ellipse(px, py, cx, cy + thickness - 1, rx, ry))
        pixels[(x, y)] = "k" if top or bottom else ("y" if px < cx + SIDE_LIT_BEFORE else "o")
    for (x, y), key in pixels.items():
      put(x, y, key)
    # A black outline, one small-image pixel wide, where nothing is drawn yet.
    neighbours = [(step * dx, step * dy) for step in range(1, scale + 1)
                  for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
    for (x, y) in pixels:
      for dx, dy in neighbours:
        px, py = x + dx, y + dy
        if ((px, py) not in pixels and 0 <= px < size * scale and 0 <= py < size * scale and
            image[py][px] == " "):
          put(px, py, "k")

  def disc(cx, cy, radius, key):
    for x, y, px, py in centres(size, scale):
      if math.hypot(px - cx, py - cy) <= radius:
        put(x, y, key)

  def stroke(x0, y0, x1, y1, radius, key):
    vx, vy = x1 - x0, y1 - y0
    for x, y, px, py in centres(size, scale):
      t = max(0, min(1, ((px - x0) * vx + (py - y0) * vy) / (vx * vx + vy * vy)))
      if math.hypot(px - x0 - t * vx, py - y0 - t * vy) <= radius:
        put(x, y, key)

  for cx, cy in COIN_CENTRES:
    coin(cx, cy)
  for radius, key in PERCENT_PENS:
    stroke(*PERCENT_BAR, radius, key)
    for cx, cy in PERCENT_DOTS:
      disc(cx, cy, radius + PERCENT_DOT_WIDENING, key)
  return ["".join(row) for row in image]


def money_icon_svg():
  """The application icon as shapes. A pixel of the drawing above is coloured when its centre
  lies in a shape, so the same shapes filled here give the same picture. Each coin's outline
  lies under everything drawn before it, so the outlines of all coins come first."""
  rx, ry = COIN_RADII
  colour = {key: COLOURS[key].lower() for key in "kwyob"}

  def num(value):
    return "%g" % value

  def arc(x, y, clockwise):  # half an ellipse of the coin's radii, ending at (x, y)
    return "A%s %s 0 0 %d %s %s" % (num(rx), num(ry), clockwise, num(x), num(y))

  def side(cx, cy):  # the face swept down through the coin's thickness
    bottom = cy + COIN_THICKNESS
    return "M%s %s%sL%s %s%sZ" % (num(cx - rx), num(cy), arc(cx + rx, cy, 1), num(cx + rx),
                                  num(bottom), arc(cx - rx, bottom, 1))

  def bottom_line(cx, cy):  # one pixel high, along the lower rim of the coin's last layer
    low, high = cy + COIN_THICKNESS, cy + COIN_THICKNESS - 1
    return "M%s %s%sL%s %s%sZ" % (num(cx - rx), num(low), arc(cx + rx, low, 0), num(cx + rx),
                                  num(high), arc(cx - rx, high, 1))

  def ellipse(cx, cy, erx, ery, key):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (
        num(cx), num(cy), num(erx), num(ery), colour[key])

  lit = COIN_CENTRES[0][0] + SIDE_LIT_BEFORE
  lines = [
      '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' %
      ((ICON_SIZE,) * 4),
      '<defs><linearGradient id="side" gradientUnits="userSpaceOnUse" x1="%s" x2="%s">'
      '<stop offset="0.5" stop-color="%s"/><stop offset="0.5" stop-color="%s"/>'
      "</linearGradient></defs>" % (num(lit - 1), num(lit + 1), colour["y"], colour["o"]),
      '<g fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round">' %
      (colour["k"], colour["k"]),
  ]
  lines += ['<path d="%s"/>' % side(cx, cy) for cx, cy in COIN_CENTRES]
  lines.append("</g>")
  gx, gy, grx, gry = GLEAM
  for cx, cy in COIN_CENTRES:
    lines += ['<path d="%s" fill="url(#side)"/>' % side(cx, cy),
              '<path d="%s" fill="%s"/>' % (bottom_line(cx, cy), colour["k"]),
              ellipse(cx, cy, rx, ry, "o"),
              ellipse(cx, cy, rx - RIM[0], ry - RIM[1], "y"),
              ellipse(cx + gx, cy + gy, grx, gry, "w")]
  x0, y0, x1, y1 = PERCENT_BAR
  for radius, key in PERCENT_PENS:
    lines.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
                 'stroke-linecap="round"/>' % (num(x0), num(y0), num(x1), num(y1), colour[key],
                                               num(2 * radius)))
    lines += ['<circle cx="%s" cy="%s" r="%s" fill="%s"/>' %
              (num(cx), num(cy), num(radius + PERCENT_DOT_WIDENING), colour[key])
              for cx, cy in PERCENT_DOTS]
  lines.append("</svg>")
  return "\n".join(lines) + "\n"


def write_xpm(folder, name, rows):
  keys = sorted(set("".join(rows)))
  lines = ["/* XPM */", "static const char* const %s_xpm[] = {" % name,
           '"%d %d %d 1",' % (len(rows[0]), len(rows), len(keys))]
  lines += ['"%s c %s",' % (key, COLOURS[key]) for key in keys]
  lines += ['"%s"%s' % (row, "," if i < len(rows) - 1 else "") for i, row in enumerate(rows)]
  lines.append("};")
  with open(os.path.join(folder, name + ".xpm"), "w") as f:
    f.write("\n".join(lines) + "\n")


def strip(enabled, disabled_keys):
  """The enabled image and, to its right, the disabled one drawn from it."""
  return [row + "".join(disabled_keys.get(key, key) for key in row) for row in enabled]


if __name__ == "__main__":
  out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
  # Disabled looks: the symbol in grey, its shaded side in white.
  ok_disabled = {"l": "d", "g": "d", "n": "w"}
  no_disabled = {"r": "d", "m": "d", "d": "w"}
  write_xpm(out, "bbok", strip(CHECK_MARK, ok_disabled))
  write_xpm(out, "bbok_2x", strip(scale2x(CHECK_MARK), ok_disabled))
  write_xpm(out, "bbno", strip(prohibition_sign(), no_disabled))
  write_xpm(out, "bbno_2x", strip(prohibition_sign(2), no_disabled))
  write_xpm(out, "mainicon", money_icon())
  write_xpm(out, "mainicon_2x", money_icon(2))
  with open(os.path.join(out, "deposit.svg"), "w") as f:
    f.write(money_icon_svg())
