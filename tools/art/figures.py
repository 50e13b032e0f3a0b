"""Everything on the board that is not a wall, and the small interface pieces.

Board figures are 48x48 with transparent surroundings and are drawn at a cell's top-left pixel;
a monster is its body, then an animation overlay, then a direction mark that the game shifts one
pixel (two for the stars) toward the heading, so the marks are eyes whose pupils seem to glance
that way. Score-panel icons are 22x22 (the panel places them 24 pixels apart); the text box is
built from a 16x16 fill, 16x4 and 4x16 edges and 4x4 corners; the menu cursor fills one 16x16
text cell.
"""

import math

from . import raster

OUTLINE = (10, 10, 24)
WHITE = (250, 250, 250)
PUPIL = (16, 16, 40)

BLUE = (60, 110, 235)
RED = (225, 52, 48)
PURPLE = (150, 72, 215)
CYAN = (40, 205, 225)
EW_GREEN = (150, 205, 40)
NS_PINK = (230, 110, 190)
GREEN_STAR = (60, 195, 75)
RED_STAR = (230, 70, 55)
GOLD_STAR = (240, 190, 40)

PLAYER = (245, 140, 40)
POWERED = (80, 215, 90)
DOT = (255, 236, 150)
SPARK = (255, 250, 200)


def canvas(size=48):
    return raster.Image(size, size)


# ---------------------------------------------------------------------------------------------
# Shapes shared by bodies and icons (k scales from the 48-pixel cell)


def triangle_shape(k=1.0):
    return raster.polygon([(24 * k, 7 * k), (42 * k, 40 * k), (6 * k, 40 * k)], 2.5 * k)


def slider_shape(horizontal, k=1.0):
    if horizontal:
        return raster.box(4 * k, 12 * k, 44 * k, 36 * k, 9 * k)
    return raster.box(12 * k, 4 * k, 36 * k, 44 * k, 9 * k)


def star_shape(k=1.0):
    return raster.polygon(raster.star_points(24 * k, 25.5 * k, 20 * k, 9 * k, 5), 1.8 * k)


def body(shape, colour, bevel=4.0, size=48, shine=0.35):
    img = canvas(size)
    raster.paint_bevel(img, shape, colour, bevel=bevel, outline=OUTLINE, outline_width=1.6,
                       shine=shine)
    return img


def striped(colour, stripe, y0, y1):
    return lambda x, y: stripe if y0 <= y < y1 else colour


# ---------------------------------------------------------------------------------------------
# Eyes: direction marks and the player's face


def eye(img, cx, cy, rx, ry, px=0.0, py=0.0, pr=2.2, white=WHITE, pupil=PUPIL):
    raster.paint(img, raster.ellipse(cx, cy, rx + 1.0, ry + 1.0), OUTLINE)
    raster.paint(img, raster.ellipse(cx, cy, rx, ry), white)
    raster.paint(img, raster.circle(cx + px, cy + py, pr), pupil)
    raster.paint(img, raster.circle(cx + px - 0.8, cy + py - 0.9, 0.7), WHITE)


def triangle_eyes():
    img = canvas()
    eye(img, 19.5, 29.5, 3.6, 4.4)
    eye(img, 28.5, 29.5, 3.6, 4.4)
    return img


def slider_eyes_pair():
    img = canvas()
    eye(img, 18.5, 24, 4.0, 4.0)
    eye(img, 29.5, 24, 4.0, 4.0)
    return img


def slider_eye_single():
    img = canvas()
    eye(img, 24, 24, 5.0, 7.0, pr=3.0)
    return img


def star_eyes():
    img = canvas()
    eye(img, 20.5, 26.5, 3.0, 3.4, pr=1.8)
    eye(img, 27.5, 26.5, 3.0, 3.4, pr=1.8)
    return img


# ---------------------------------------------------------------------------------------------
# Sparkles: the triangles' shimmer and the spark a killed monster leaves


def twinkle(img, cx, cy, r, colour=SPARK, core=WHITE):
    """A four-pointed glint."""
    shape = raster.union(
        raster.polygon([(cx - r, cy), (cx - 1, cy - 1), (cx, cy - r), (cx + 1, cy - 1),
                        (cx + r, cy), (cx + 1, cy + 1), (cx, cy + r), (cx - 1, cy + 1)]),
        raster.circle(cx, cy, max(1.0, r / 4.0)))
    raster.paint(img, shape, colour)
    raster.paint(img, raster.circle(cx, cy, max(0.8, r / 5.0)), core)


def shimmer(points, r):
    img = canvas()
    for x, y in points:
        twinkle(img, x, y, r)
    return img


def spark_frame(radius, count, r, colour, twist):
    img = canvas()
    for i in range(count):
        a = twist + i * 2 * math.pi / count
        twinkle(img, 24 + radius * math.cos(a), 24 + radius * math.sin(a), r, colour)
    return img


def burst():
    img = canvas()
    raster.paint(img, raster.circle(24, 24, 9), (255, 220, 120))
    raster.paint(img, raster.circle(24, 24, 6), (255, 250, 220))
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        ray = raster.strokes([[(24 + 9 * math.cos(a), 24 + 9 * math.sin(a)),
                               (24 + 19 * math.cos(a), 24 + 19 * math.sin(a))]], 1.2)
        raster.paint(img, ray, (255, 200, 90))
    return img


# ---------------------------------------------------------------------------------------------
# Slider lights: 52 and 54 light the ends, 53 the four corners of the shared middle square, so
# each slider blinks between its ends and its middle.


def end_lights(horizontal):
    img = canvas()
    if horizontal:
        tips = [[(10, 19), (6, 24), (10, 29)], [(38, 19), (42, 24), (38, 29)]]
    else:
        tips = [[(19, 10), (24, 6), (29, 10)], [(19, 38), (24, 42), (29, 38)]]
    raster.paint(img, raster.strokes(tips, 1.6), (255, 255, 190))
    return img


def corner_lights():
    img = canvas()
    for x, y in ((16, 16), (32, 16), (16, 32), (32, 32)):
        raster.paint(img, raster.circle(x, y, 2.6), (255, 250, 170))
        raster.paint(img, raster.circle(x - 0.6, y - 0.6, 1.0), WHITE)
    return img


# ---------------------------------------------------------------------------------------------
# The power star: a four-pointed twinkle, unlike the five-pointed star monsters


def power_star(frame):
    img = canvas()
    turn = 0 if frame == 0 else math.pi / 4
    outer = 18 if frame == 0 else 15
    pts = raster.star_points(24, 24, outer, 6, 4, turn=turn - math.pi / 2)
    halo = (120, 255, 200) if frame == 0 else (170, 255, 150)
    raster.paint(img, raster.polygon(pts, 3.0), raster.scale(halo, 0.55))
    raster.paint_bevel(img, raster.polygon(pts, 0.5), lambda x, y: raster.mix(
        (255, 255, 255), halo, min(1.0, math.hypot(x - 23.5, y - 23.5) / 16.0)), bevel=2.5)
    raster.paint(img, raster.circle(24, 24, 3.0), WHITE)
    return img


# ---------------------------------------------------------------------------------------------
# The player: a round figure on two feet with an antenna. Without a direction overlay it shows
# its back (heading up); the overlays give it a face looking right, down or left.


def player_body(colour, frame, glow=None):
    img = canvas()
    bob = (0, 1, 0, -1)[frame]
    steps = ((0, 0), (-2, 1), (0, 0), (1, -2))[frame]
    if glow is not None:
        # A dashed halo that turns with the frames: the powered player crackles.
        def halo(x, y):
            a = math.atan2(y + 0.5 - 26 - bob, x + 0.5 - 24) + frame * math.pi / 8
            return int((a + math.pi) / (math.pi / 6)) % 2 == 0
        ring = raster.subtract(raster.circle(24, 26 + bob, 19), raster.circle(24, 26 + bob, 17))
        raster.paint(img, lambda x, y: ring(x, y) if halo(x, y) else 1.0, glow)
    for side, lift in ((-1, steps[0]), (1, steps[1])):
        fx = 24 + side * 8
        raster.paint_bevel(img, raster.box(fx - 5, 36 + lift, fx + 5, 42 + lift, 3.0),
                           raster.scale(colour, 0.7), bevel=2, outline=OUTLINE)
    antenna = raster.strokes([[(24, 13 + bob), (27 + (frame % 2), 7 + bob)]], 1.0)
    raster.paint(img, antenna, OUTLINE)
    raster.paint_sphere(img, 27.5 + (frame % 2), 7 + bob, 2.6,
                        (255, 90, 90) if frame < 2 else (255, 240, 120), outline=OUTLINE)
    raster.paint_sphere(img, 24, 26 + bob, 14.5, colour, outline=OUTLINE, shine=0.5)
    return img


def player_face(direction, fierce=False):
    """direction 1 right, 2 down, 3 left."""
    img = canvas()
    if direction == 2:
        centres, look = ((18.5, 24.5), (29.5, 24.5)), (0, 1.6)
    elif direction == 1:
        centres, look = ((26, 23.5), (35, 23.5)), (1.6, 0)
    else:
        centres, look = ((13, 23.5), (22, 23.5)), (-1.6, 0)
    for cx, cy in centres:
        eye(img, cx, cy, 3.6, 4.6, look[0], look[1], pr=2.0)
    if fierce:
        # Heavy brows that slope toward the middle of the face: the hunter's look.
        left, right = centres
        raster.paint(img, raster.strokes([[(left[0] - 4, left[1] - 7), (left[0] + 3, left[1] - 4.5)],
                                          [(right[0] + 4, right[1] - 7), (right[0] - 3, right[1] - 4.5)]],
                                         1.3), OUTLINE)
    if direction == 2:
        raster.paint(img, raster.strokes([[(20, 32), (22, 34), (26, 34), (28, 32)]], 1.0), OUTLINE)
    return img


def shards(radius, size, colour, count=8, eyes=False):
    img = canvas()
    for i in range(count):
        a = i * 2 * math.pi / count + 0.3
        cx, cy = 24 + radius * math.cos(a), 25 + radius * math.sin(a)
        tri = [(cx + size * math.cos(a + t), cy + size * math.sin(a + t))
               for t in (0, 2.3, 4.0)]
        raster.paint_bevel(img, raster.polygon(tri), colour, bevel=1.5, outline=OUTLINE,
                           outline_width=1.0)
    if eyes:
        for cx in (19, 29):
            raster.paint(img, raster.strokes([[(cx - 2.5, 21.5), (cx + 2.5, 26.5)],
                                              [(cx + 2.5, 21.5), (cx - 2.5, 26.5)]], 1.2), WHITE)
    return img


# ---------------------------------------------------------------------------------------------
# The dot and its explosion


def dot():
    img = canvas()
    img.px = [(0, 0, 0)] * (48 * 48)
    raster.paint(img, raster.circle(24, 24, 9.0), (48, 36, 10))
    raster.paint(img, raster.circle(24, 24, 7.5), (110, 84, 28))
    raster.paint_sphere(img, 24, 24, 6.2, DOT, shine=0.9)
    return img


def dot_burst(step):
    img = canvas()
    radius = 6 + 3.5 * step
    fade = 1.0 - 0.16 * step
    count = 12
    colour = raster.scale(DOT, fade)
    for i in range(count):
        a = i * 2 * math.pi / count + step * 0.15
        r = 2.4 - 0.3 * step
        raster.paint(img, raster.circle(24 + radius * math.cos(a), 24 + radius * math.sin(a), r),
                     colour)
    if step < 2:
        raster.paint(img, raster.circle(24, 24, 4 - 1.5 * step), raster.mix(DOT, WHITE, 0.6))
    return img


# ---------------------------------------------------------------------------------------------
# Score-panel icons (22x22): small likenesses of the monsters, with a rim for any background


def icon(shape, colour, stripe=None, eyes=((8.5, 13), (13.5, 13))):
    img = canvas(22)
    paint_colour = colour if stripe is None else striped(colour, stripe, 14, 16)
    raster.paint_bevel(img, shape, paint_colour, bevel=2.0, outline=OUTLINE, outline_width=1.3)
    for x, y in eyes:
        raster.paint(img, raster.circle(x, y, 1.6), WHITE)
        raster.paint(img, raster.circle(x, y + 0.3, 0.8), PUPIL)
    return img


K = 22 / 48.0


# ---------------------------------------------------------------------------------------------
# The text box and the menu cursor


BOX_FILL = (22, 30, 70)
EDGE = [(50, 60, 120), (200, 210, 250), (120, 135, 205), (40, 46, 96)]


def box_fill():
    img = canvas(16)
    img.px = [raster.scale(BOX_FILL, 1.0 + 0.08 * ((i % 16 + i // 16) % 4 == 0)) for i in range(256)]
    return img


def box_edge(horizontal):
    img = raster.Image(16, 4) if horizontal else raster.Image(4, 16)
    for y in range(img.height):
        for x in range(img.width):
            band = y if horizontal else x
            along = x if horizontal else y
            c = EDGE[band]
            if along in (7, 8) and band in (1, 2):
                c = raster.scale(c, 0.8)
            img.set(x, y, c)
    return img


def box_corner():
    return raster.from_map(["abba", "bccb", "bccb", "abba"],
                           {"a": EDGE[3], "b": EDGE[2], "c": EDGE[1]})


def cursor():
    img = canvas(16)
    arrow = raster.polygon([(3, 2.5), (13.5, 8), (3, 13.5), (5.5, 8)])
    raster.paint_bevel(img, arrow, (255, 200, 60), bevel=1.5, outline=OUTLINE, outline_width=1.2)
    return img


def spare(colour):
    img = canvas(16)
    raster.paint_bevel(img, raster.polygon([(8, 1.5), (14.5, 8), (8, 14.5), (1.5, 8)]), colour,
                       bevel=2, outline=OUTLINE)
    return img


# ---------------------------------------------------------------------------------------------


def figure_sprites():
    s = {}
    s[1] = dot()
    s[3] = cursor()

    # Spark of a killed monster, shown 7, 6, 5, 4 as it fades; 7 doubles as the triangles'
    # shimmer at their three corners, so as the first spark frame it glints where they were.
    s[7] = shimmer([(24, 9), (40, 38), (8, 38)], 5)
    s[8] = shimmer([(33, 24), (15, 24), (24, 39)], 4)
    s[6] = burst()
    s[5] = spark_frame(14, 8, 5, SPARK, 0.0)
    s[4] = spark_frame(19, 6, 3, (255, 200, 120), 0.4)

    s[9] = triangle_eyes()
    s[10] = body(triangle_shape(), BLUE)
    s[11] = body(triangle_shape(), RED)
    s[13] = body(triangle_shape(), PURPLE)
    s[48] = body(triangle_shape(), CYAN)
    s[49] = body(triangle_shape(), striped(CYAN, (235, 250, 255), 33, 36))

    s[42] = body(slider_shape(True), EW_GREEN)
    s[43] = body(slider_shape(False), NS_PINK)
    s[44] = body(slider_shape(True), striped(RED, (255, 170, 150), 23, 25))
    s[45] = body(slider_shape(False), lambda x, y: (255, 170, 150) if 23 <= x < 25 else RED)
    s[50] = slider_eyes_pair()
    s[51] = slider_eye_single()
    s[52] = end_lights(True)
    s[53] = corner_lights()
    s[54] = end_lights(False)

    s[46] = power_star(0)
    s[47] = power_star(1)

    s[55] = star_eyes()
    s[91] = body(star_shape(), GREEN_STAR, bevel=5)
    s[97] = body(star_shape(), RED_STAR, bevel=5)
    s[98] = body(star_shape(), GOLD_STAR, bevel=5)

    # Player: 66-69 body frames, 70-72 faces looking right, down, left; 73-79 the same
    # powered; 79 then 80-83 the dying frames (79, the fierce face alone, is the instant the
    # body bursts and only the eyes are left).
    for f in range(4):
        s[66 + f] = player_body(PLAYER, f)
        s[73 + f] = player_body(POWERED, f, glow=(190, 255, 150))
    for i, direction in enumerate((1, 2, 3)):
        s[70 + i] = player_face(direction)
        s[77 + i] = player_face(direction, fierce=True)
    s[80] = shards(8, 6, PLAYER, eyes=True)
    s[81] = shards(13, 5, PLAYER)
    s[82] = shards(17, 4, raster.scale(PLAYER, 0.8))
    s[83] = spark_frame(19, 6, 2.5, (255, 170, 90), 0.2)

    for step in range(5):
        s[121 + step] = dot_burst(step)

    s[38] = box_fill()
    s[39] = box_edge(True)
    s[40] = box_edge(False)
    s[41] = box_corner()

    s[84] = icon(triangle_shape(K), BLUE)
    s[12] = icon(triangle_shape(K), RED)
    s[127] = icon(triangle_shape(K), PURPLE)
    s[128] = icon(triangle_shape(K), CYAN)
    s[129] = icon(triangle_shape(K), CYAN, stripe=(235, 250, 255))
    s[85] = icon(slider_shape(True, K), EW_GREEN, eyes=((8.5, 11), (13.5, 11)))
    s[126] = icon(slider_shape(False, K), NS_PINK, eyes=((11, 11),))
    s[130] = icon(slider_shape(True, K), RED, eyes=((8.5, 11), (13.5, 11)))
    s[131] = icon(slider_shape(False, K), RED, eyes=((11, 11),))
    s[132] = icon(star_shape(K), GREEN_STAR, eyes=((9.5, 12), (12.5, 12)))
    s[133] = icon(star_shape(K), GOLD_STAR, eyes=((9.5, 12), (12.5, 12)))

    for i, c in enumerate(((120, 120, 130), (90, 140, 200), (200, 120, 90), (150, 200, 120))):
        s[99 + i] = spare(c)
    return s
