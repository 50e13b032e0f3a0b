"""Small software raster for the sprite generator.

An Image is a grid of pixels that are either None (transparent) or an (r, g, b) tuple of 0-255
values. Shapes are signed-distance functions of a point (negative inside), so one routine can
fill, bevel and outline any of them; pixel maps written as rows of characters cover the rest.
Everything here is plain integer and float arithmetic, so a run always gives the same pixels.
"""

import math

# ---------------------------------------------------------------------------------------------
# Colours


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def mix(a, b, t):
    return tuple(clamp8(a[i] + (b[i] - a[i]) * t) for i in range(3))


def scale(c, f):
    return tuple(clamp8(v * f) for v in c)


def hex_colour(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


def hash01(x, y, seed=0):
    """A repeatable pseudo-random value in [0, 1) for a pixel, for texture noise."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFF) / 65536.0


# ---------------------------------------------------------------------------------------------
# Images


class Image:
    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.px = [fill] * (width * height)

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.px[y * self.width + x]
        return None

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y * self.width + x] = colour

    def copy(self):
        other = Image(self.width, self.height)
        other.px = list(self.px)
        return other

    def fill_rect(self, x0, y0, w, h, colour):
        for y in range(max(y0, 0), min(y0 + h, self.height)):
            for x in range(max(x0, 0), min(x0 + w, self.width)):
                self.px[y * self.width + x] = colour

    def blit(self, src, dx, dy):
        for y in range(src.height):
            for x in range(src.width):
                c = src.px[y * src.width + x]
                if c is not None:
                    self.set(x + dx, y + dy, c)

    def crop(self, x0, y0, w, h):
        out = Image(w, h)
        for y in range(h):
            for x in range(w):
                out.px[y * w + x] = self.get(x0 + x, y0 + y)
        return out

    def opaque_bounds(self):
        xs = [i % self.width for i, c in enumerate(self.px) if c is not None]
        ys = [i // self.width for i, c in enumerate(self.px) if c is not None]
        if not xs:
            return (0, 0, 0, 0)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)

    def outline(self, colour, diagonal=True):
        """Colours every transparent pixel that touches an opaque one: a dark rim keeps a figure
        readable on any wall or floor."""
        steps = [(-1, 0), (1, 0), (0, -1), (0, 1)]
        if diagonal:
            steps += [(-1, -1), (1, -1), (-1, 1), (1, 1)]
        rim = []
        for y in range(self.height):
            for x in range(self.width):
                if self.px[y * self.width + x] is None and any(
                        self.get(x + sx, y + sy) is not None for sx, sy in steps):
                    rim.append((x, y))
        for x, y in rim:
            self.set(x, y, colour)

    def shadow(self, colour, dx=1, dy=1):
        """Adds a drop shadow under the opaque pixels, where the image is transparent."""
        spots = []
        for y in range(self.height):
            for x in range(self.width):
                if self.px[y * self.width + x] is None and self.get(x - dx, y - dy) is not None:
                    spots.append((x, y))
        for x, y in spots:
            self.set(x, y, colour)

    def map_colours(self, fn):
        self.px = [None if c is None else fn(c) for c in self.px]
        return self


def from_map(rows, palette, scale_by=1):
    """Builds an image from rows of characters; '.' and ' ' are transparent."""
    height = len(rows) * scale_by
    width = max(len(r) for r in rows) * scale_by
    img = Image(width, height)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in ". ":
                continue
            img.fill_rect(x * scale_by, y * scale_by, scale_by, scale_by, palette[ch])
    return img


# ---------------------------------------------------------------------------------------------
# Signed distance shapes: functions of (x, y) in pixel coordinates, negative inside.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, but close enough near the rim for bevels a few pixels wide.
    def sd(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1.0) * min(rx, ry)
    return sd


def box(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def sd(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return sd


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def strokes(lines, r):
    """A pen of radius r along polylines [[(x, y), ...], ...]."""
    segs = []
    for line in lines:
        if len(line) == 1:
            segs.append((line[0][0], line[0][1], line[0][0], line[0][1]))
        for a, b in zip(line, line[1:]):
            segs.append((a[0], a[1], b[0], b[1]))

    def sd(x, y):
        return min(segment_distance(x, y, *s) for s in segs) - r
    return sd


def polygon(points, r=0.0):
    """A polygon, its corners rounded by r (the outline grows by r)."""
    n = len(points)

    def sd(x, y):
        best = min(segment_distance(x, y, *points[i], *points[(i + 1) % n]) for i in range(n))
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return (-best if inside else best) - r
    return sd


def star_points(cx, cy, outer, inner, count, turn=-math.pi / 2):
    pts = []
    for i in range(count * 2):
        rad = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / count
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def translate(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


# ---------------------------------------------------------------------------------------------
# Painting shapes


LIGHT = (-0.45, -0.65, 0.62)  # from the top left, toward the viewer


def paint(img, shape, colour):
    """Flat fill of a shape; colour may be a tuple or a function of (x, y)."""
    for y in range(img.height):
        for x in range(img.width):
            if shape(x + 0.5, y + 0.5) < 0:
                img.set(x, y, colour(x, y) if callable(colour) else colour)


def paint_bevel(img, shape, colour, bevel=3.0, outline=None, outline_width=1.5,
                ambient=0.62, diffuse=0.55, shine=0.0):
    """Fills a shape as a raised, lit surface: the rim of width `bevel` slopes away from the
    light or toward it, the flat top takes the base colour. An outline colour draws a dark rim
    of `outline_width` around it."""
    lx, ly, lz = LIGHT
    for y in range(img.height):
        for x in range(img.width):
            px, py = x + 0.5, y + 0.5
            d = shape(px, py)
            if d < 0:
                depth = -d
                gx = shape(px + 0.5, py) - shape(px - 0.5, py)
                gy = shape(px, py + 0.5) - shape(px, py - 0.5)
                g = math.hypot(gx, gy) or 1.0
                t = min(depth / bevel, 1.0) if bevel > 0 else 1.0
                nx, ny, nz = gx / g * (1 - t), gy / g * (1 - t), 0.35 + 0.65 * t
                n = math.sqrt(nx * nx + ny * ny + nz * nz)
                lambert = max(0.0, (nx * lx + ny * ly + nz * lz) / n)
                base = colour(x, y) if callable(colour) else colour
                f = ambient + diffuse * lambert
                c = scale(base, f)
                if shine > 0 and t < 1.0 and lambert > 0.8:
                    c = mix(c, (255, 255, 255), shine * (lambert - 0.8) / 0.2)
                img.set(x, y, c)
            elif outline is not None and d < outline_width:
                img.set(x, y, outline)


def paint_sphere(img, cx, cy, r, colour, outline=None, shine=0.6):
    """A ball lit from the top left, with a small specular spot."""
    lx, ly, lz = LIGHT
    for y in range(img.height):
        for x in range(img.width):
            dx, dy = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
            q = dx * dx + dy * dy
            if q < 1.0:
                nz = math.sqrt(1.0 - q)
                lambert = max(0.0, dx * lx + dy * ly + nz * lz)
                base = colour(x, y) if callable(colour) else colour
                c = scale(base, 0.45 + 0.7 * lambert)
                gloss = max(0.0, lambert - 0.9) / 0.1
                img.set(x, y, mix(c, (255, 255, 255), shine * gloss * gloss))
            elif outline is not None and q < (1.0 + 1.5 / r) ** 2:
                img.set(x, y, outline)
