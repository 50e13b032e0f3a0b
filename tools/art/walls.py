"""The fifty wall tiles, one per level: 48x48 and fully opaque, since the maze repaints every
wall cell with its tile and nothing else. Each tile is a surface pattern in a colour scheme; no
two levels share both. Patterns tile seamlessly, so long walls read as one mass.
"""

import math

from . import raster

SIZE = 48

# Sprite numbers of the wall tiles of levels 1 to 50, in level order.
WALL_SPRITES = ([0] + list(range(14, 38)) + list(range(56, 66)) + list(range(86, 91)) +
                list(range(92, 97)) + list(range(103, 108)))

SCHEMES = {
    "azure": "3a6fd8", "brick": "b4503a", "sand": "c8a46a", "moss": "4f9a3c",
    "violet": "7e52c8", "teal": "2f9c9a", "copper": "c07838", "ice": "8cc8e8",
    "rose": "c8508c", "slate": "6a7486", "gold": "d0a830", "rust": "8c4a2a",
    "jade": "3cae78", "plum": "8a3a6a", "steel": "4a6a9a", "ember": "d0602a",
}


def edge_shade(x, y, x0, y0, x1, y1, width, hi=1.35, lo=0.6):
    """Lighting of a raised rectangle's rim: top and left catch the light."""
    left, top, right, bottom = x - x0, y - y0, x1 - 1 - x, y1 - 1 - y
    nearest = min(left, top, right, bottom)
    if nearest >= width:
        return 1.0
    if nearest in (top, left) and not (nearest == bottom or nearest == right):
        return hi
    if nearest in (top, left):
        return 1.0
    return lo


def tone(base, f):
    return raster.scale(base, f)


# Each pattern maps (x, y, base colour) to a colour; a few use their own small tables.


def p_block(x, y, c):
    f = edge_shade(x, y, 0, 0, SIZE, SIZE, 5)
    inner = edge_shade(x, y, 12, 12, 36, 36, 2, hi=0.75, lo=1.25) if 10 <= x < 38 and 10 <= y < 38 else 1
    return tone(c, f * inner * (0.94 + 0.1 * raster.hash01(x, y, 1)))


def p_bricks(x, y, c):
    row = y // 12
    shift = 12 if row % 2 else 0
    bx = (x + shift) % 24
    if y % 12 >= 10 or bx >= 22:
        return tone(c, 0.35)
    brick = ((x + shift) // 24, row)
    f = 0.8 + 0.35 * raster.hash01(brick[0] % 2, brick[1], 7)
    f *= edge_shade(bx, y % 12, 0, 0, 22, 10, 1, 1.25, 0.75)
    return tone(c, f * (0.93 + 0.12 * raster.hash01(x, y, 2)))


def p_plate(x, y, c):
    f = edge_shade(x, y, 0, 0, SIZE, SIZE, 3)
    for rx, ry in ((7, 7), (40, 7), (7, 40), (40, 40)):
        d = math.hypot(x + 0.5 - rx, y + 0.5 - ry)
        if d < 3.2:
            return tone(c, 1.5 if (x + 0.5 - rx) + (y + 0.5 - ry) < -1 else 0.8)
        if d < 4.2:
            return tone(c, 0.5)
    sheen = 1.0 + 0.18 * math.cos((x + y) / 7.0)
    return tone(c, f * sheen)


def p_circuit(x, y, c):
    dark = tone(c, 0.35)
    gx, gy = x % 24, y % 24
    on_trace = (gy in (5, 6) and gx < 18) or (gx in (17, 18) and gy >= 5) or \
        (gy in (17, 18) and gx >= 8) or (gx in (8, 9) and 17 <= gy)
    pad = math.hypot(gx + 0.5 - 5, gy + 0.5 - 17) < 3.5
    if pad:
        return (230, 200, 110)
    if on_trace:
        return tone(c, 1.25)
    return tone(dark, 0.9 + 0.2 * raster.hash01(x // 2, y // 2, 3))


def p_diamond(x, y, c):
    gx, gy = (x % 24) - 11.5, (y % 24) - 11.5
    d = abs(gx) + abs(gy)
    if d > 11:
        return tone(c, 0.4)
    if d > 8:
        return tone(c, 1.3 if gy < 0 else 0.7)
    return tone(c, 1.0 - 0.02 * d)


def p_weave(x, y, c):
    bx, by = x // 12, y // 12
    horizontal = (bx + by) % 2 == 0
    a = y % 12 if horizontal else x % 12
    along = x % 12 if horizontal else y % 12
    strand = a % 6
    if strand == 0:
        return tone(c, 0.4)
    f = 1.2 if strand == 1 else 0.8 if strand == 5 else 1.0
    f *= 0.9 + 0.15 * math.sin(along / 12.0 * math.pi)
    return tone(c, f)


def p_rings(x, y, c):
    d = max(abs(x - 23.5), abs(y - 23.5))
    band = int(d) // 6
    within = int(d) % 6
    f = (1.15, 0.85)[band % 2]
    if within == 0:
        f *= 0.6
    return tone(c, f)


def p_waves(x, y, c):
    v = y + 4.0 * math.sin(x / SIZE * 2 * math.pi * 2)
    band = v % 12
    if band < 2:
        return tone(c, 0.45)
    return tone(c, 0.8 + 0.45 * (band - 2) / 10.0)


def p_gem(x, y, c):
    dx, dy = x - 23.5, y - 23.5
    if abs(dx) > 20 or abs(dy) > 20:
        f = edge_shade(x, y, 0, 0, SIZE, SIZE, 4)
        return tone(c, 0.7 * f)
    if abs(dy) > abs(dx):
        f = 1.35 if dy < 0 else 0.65
    else:
        f = 1.1 if dx < 0 else 0.8
    return tone(c, f)


def p_cobbles(x, y, c):
    best, second, seed = 99.0, 99.0, 0
    for cy in range(-1, 4):
        for cx in range(-1, 4):
            j = raster.hash01(cx % 3, cy % 3, 11)
            px = cx * 16 + 8 + 5 * (j - 0.5)
            py = cy * 16 + 8 + 5 * (raster.hash01(cx % 3, cy % 3, 12) - 0.5)
            d = math.hypot(x + 0.5 - px, y + 0.5 - py)
            if d < best:
                best, second, seed = d, best, (cx % 3) * 3 + cy % 3
            elif d < second:
                second = d
    gap = second - best
    if gap < 1.5:
        return tone(c, 0.35)
    f = 0.85 + 0.3 * raster.hash01(seed, 0, 13)
    return tone(c, f * (1.2 if gap < 3.5 and best < 8 and y % 16 < 8 else 1.0))


def p_checker(x, y, c):
    bx, by = x // 12, y // 12
    f = 1.1 if (bx + by) % 2 else 0.75
    return tone(c, f * edge_shade(x % 12, y % 12, 0, 0, 12, 12, 2))


def p_planks(x, y, c):
    plank = x // 12
    px = x % 12
    if px == 11:
        return tone(c, 0.4)
    grain = math.sin(2 * math.pi * (y + 9 * plank) * 3 / SIZE + 2.0 * math.sin(px / 2.5 + plank)) * 0.08
    joint = (y + 17 * plank) % SIZE
    if joint == 0:
        return tone(c, 0.5)
    return tone(c, 0.85 + grain + 0.15 * raster.hash01(plank, 0, 4) + (0.15 if px == 0 else 0))


def p_scales(x, y, c):
    row = y // 8
    shift = 6 if row % 2 else 0
    cx = ((x + shift) // 12) * 12 + 6 - shift
    d = math.hypot(x + 0.5 - cx, y + 0.5 - row * 8)
    if d > 9:
        row -= 1
        shift = 6 if row % 2 else 0
        cx = ((x + shift) // 12) * 12 + 6 - shift
        d = math.hypot(x + 0.5 - cx, y + 0.5 - row * 8)
    if d > 8.2:
        return tone(c, 0.45)
    return tone(c, 1.25 - 0.055 * d)


def p_cross(x, y, c):
    gx, gy = x % 24, y % 24
    if gx in (11, 12) or gy in (11, 12):
        return tone(c, 0.45)
    return tone(c, edge_shade(gx % 12 if gx < 11 else gx - 13, gy if gy < 11 else gy - 13,
                              0, 0, 11, 11, 2))


def p_studs(x, y, c):
    gx, gy = (x % 16) + 0.5 - 8, (y % 16) + 0.5 - 8
    d = math.hypot(gx, gy)
    if d < 5:
        return tone(c, 1.35 if gx + gy < -2 else 1.1)
    if d < 6:
        return tone(c, 0.6 if gx + gy > 0 else 1.2)
    return tone(c, 0.85)


def p_grate(x, y, c):
    gy = y % 8
    if gy in (6, 7):
        return (12, 12, 16) if gy == 7 else tone(c, 0.3)
    return tone(c, (1.3, 1.15, 1.0, 0.95, 0.85, 0.7)[gy])


def p_crystal(x, y, c):
    w = 2 * math.pi / SIZE  # whole periods across the tile, so neighbouring tiles meet cleanly
    a = (math.sin(w * (2 * x + 1 * y)) + math.sin(w * (-2 * x + 3 * y) + 1.0) +
         math.sin(w * (1 * x - 2 * y) + 2.0))
    f = 0.8 + 0.13 * a
    if abs(a) < 0.12:
        f = 1.45
    return tone(c, f)


def p_tiles4(x, y, c):
    return tone(c, edge_shade(x % 24, y % 24, 0, 0, 24, 24, 3) *
                (0.9 + 0.15 * raster.hash01(x // 24, y // 24, 5)))


def p_zigzag(x, y, c):
    v = (y + abs((x % 16) - 8)) % 16
    if v < 2:
        return tone(c, 0.5)
    return tone(c, 1.25 if v < 7 else 0.9)


PATTERNS = [p_block, p_bricks, p_plate, p_circuit, p_diamond, p_weave, p_rings, p_waves,
            p_gem, p_cobbles, p_checker, p_planks, p_scales, p_cross, p_studs, p_grate,
            p_crystal, p_tiles4, p_zigzag]

# (pattern, scheme) for levels 1 to 50: the early levels get calm tiles, the later ones busier.
LEVEL_TILES = [
    ("block", "azure"), ("bricks", "brick"), ("tiles4", "sand"), ("plate", "steel"),
    ("checker", "moss"), ("weave", "copper"), ("diamond", "violet"), ("rings", "teal"),
    ("scales", "jade"), ("planks", "rust"), ("cobbles", "slate"), ("studs", "rose"),
    ("gem", "ice"), ("waves", "azure"), ("circuit", "moss"), ("grate", "gold"),
    ("cross", "plum"), ("zigzag", "ember"), ("crystal", "ice"), ("bricks", "slate"),
    ("block", "copper"), ("tiles4", "violet"), ("plate", "rose"), ("checker", "gold"),
    ("weave", "teal"), ("diamond", "ember"), ("rings", "brick"), ("scales", "azure"),
    ("planks", "sand"), ("cobbles", "moss"), ("studs", "steel"), ("gem", "jade"),
    ("waves", "plum"), ("circuit", "azure"), ("grate", "rust"), ("cross", "teal"),
    ("zigzag", "violet"), ("crystal", "rose"), ("bricks", "gold"), ("block", "plum"),
    ("tiles4", "ember"), ("plate", "jade"), ("checker", "steel"), ("weave", "rose"),
    ("diamond", "sand"), ("rings", "gold"), ("scales", "ember"), ("gem", "brick"),
    ("circuit", "violet"), ("crystal", "gold"),
]


def tile(pattern_name, scheme):
    fn = {p.__name__[2:]: p for p in PATTERNS}[pattern_name]
    base = raster.hex_colour(SCHEMES[scheme])
    img = raster.Image(SIZE, SIZE)
    img.px = [fn(i % SIZE, i // SIZE, base) for i in range(SIZE * SIZE)]
    return img


def wall_sprites():
    assert len(LEVEL_TILES) == 50 and len(set(LEVEL_TILES)) == 50
    return {n: tile(*LEVEL_TILES[level]) for level, n in enumerate(WALL_SPRITES)}
