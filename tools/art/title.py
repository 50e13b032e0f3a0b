"""The intro's letters (108-119) and the title picture (120).

The intro drops two rows of letters: "Zatmer Kevle" and then "orenemin", made-up words with no
meaning. Each letter is drawn with a thick pen on a shared baseline; a sprite starts at the row
the intro's fixed vertical offset for it expects (capitals at the top, the x-height 21 pixels
lower, the t, l and the dot of the i in between), so the letters line up when they land.
"""

from . import raster

PEN = 5.0  # stroke radius: letters ten pixels thick
RIM = 2  # dark outline around each letter

# Stroke centre lines in pixels, measured from the top of a capital's outline. Capitals span
# 7 to 56, the x-height starts at 28.
LETTERS = {
    "Z": (0, "7,7 38,7 7,56 38,56"),
    "a": (21, "9,28 28,28 34,34 34,56|34,42 14,42 8,47 8,51 13,56 34,56"),
    "t": (7, "16,14 16,50 22,56 32,56|7,28 32,28"),
    "m": (21, "7,56 7,28 42,28 48,34 48,56|27,28 27,56"),
    "e": (21, "36,56 13,56 7,50 7,34 13,28 30,28 36,34 36,42 7,42"),
    "r": (22, "7,56 7,29|7,38 16,29 33,29"),
    "K": (0, "7,7 7,56|38,7 21,31 7,31|21,31 38,56"),
    "v": (21, "7,28 7,36 21,56 35,36 35,28"),
    "l": (1, "11,8 11,49 18,56 27,56"),
    "o": (19, "14,26 28,26 35,33 35,51 28,58 14,58 7,51 7,33 14,26"),
    "n": (21, "7,56 7,28 28,28 35,35 35,56"),
    "i": (10, "8,28 14,28 14,56"),
}

# Sprite numbers in the order of the letters above; the intro's two rows use them as
# 108 109 110 111 112 113 _ 114 112 115 116 112 and 117 113 112 118 112 111 119 118.
SPRITE_OF = {"Z": 108, "a": 109, "t": 110, "m": 111, "e": 112, "r": 113, "K": 114,
             "v": 115, "l": 116, "o": 117, "n": 118, "i": 119}

GOLD_TOP = (255, 240, 140)
GOLD_BOTTOM = (235, 100, 25)
OUTLINE = (20, 8, 0)


def parse(text):
    return [[tuple(float(v) for v in p.split(",")) for p in part.split()]
            for part in text.split("|") if part.strip()]


def letter(ch):
    dy, text = LETTERS[ch]
    shape = raster.strokes(parse(text), PEN)
    if ch == "i":
        shape = raster.union(shape, raster.circle(14, 16, 4.0))
    big = raster.Image(64, 72)
    raster.paint_bevel(big, shape, lambda x, y: raster.mix(GOLD_TOP, GOLD_BOTTOM, y / 64.0),
                       bevel=3.5, outline=OUTLINE, outline_width=RIM, shine=0.5)
    x0, _, x1, y1 = big.opaque_bounds()
    # The sprite begins exactly at the row its offset in the row names, so that the baseline
    # is shared; one blank column on the right keeps neighbours apart.
    return big.crop(x0, dy, x1 - x0 + 1, y1 - dy)


# ---------------------------------------------------------------------------------------------
# The title picture: the word "Vexo" over a row of dots, on transparent ground so the attract
# mode's maze shows around it.

LOGO_PEN = 13.0
LOGO_STROKES = [
    "30,28 75,140 120,28",
    "219,140 171,140 158,127 158,83 171,70 206,70 219,83 219,104 158,104",
    "250,70 315,140|315,70 250,140",
    "359,70 394,70 407,83 407,127 394,140 359,140 346,127 346,83 359,70",
]
LOGO_TOP = (215, 250, 255)
LOGO_BOTTOM = (30, 90, 225)


def logo():
    img = raster.Image(440, 190)
    lines = []
    for s in LOGO_STROKES:
        lines += parse(s)
    shape = raster.strokes(lines, LOGO_PEN)
    raster.paint(img, raster.translate(shape, 6, 6), (0, 0, 16))
    raster.paint_bevel(img, shape, lambda x, y: raster.mix(LOGO_TOP, LOGO_BOTTOM, (y - 15) / 140.0),
                       bevel=6, outline=(4, 10, 40), outline_width=3.0, shine=0.6)
    for i in range(10):
        cx = 40 + 40.5 * i
        raster.paint(img, raster.circle(cx, 176, 7.5), (4, 10, 40))
        raster.paint_sphere(img, cx, 176, 5.5, (255, 226, 130), shine=0.9)
    return img


def title_sprites():
    s = {SPRITE_OF[ch]: letter(ch) for ch in LETTERS}
    s[120] = logo()
    return s
