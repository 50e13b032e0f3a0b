#!/usr/bin/env python3
"""Draws the game's 134 sprites and writes the sprite sheet data/vexo/graphics.

Usage: make_graphics.py [--out FILE] [--sheet PNG] [--zoom N]

The sheet is 134 records back to back: 12 unused bytes (zero), the width and height as
big-endian 16-bit numbers, then the pixels row by row as little-endian 16-bit values with 5 bits
each of red, green and blue; 0x8000 is a transparent pixel. The PNG contact sheet (all sprites on
grey with their numbers) is for people reviewing the art and is not part of the game's data.
Runs are deterministic: the same source gives the same bytes.
"""

import argparse
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import figures, font, raster, title, walls  # noqa: E402

SPRITE_COUNT = 134
TRANSPARENT = 0x8000


def build_sprites():
    sprites = {}
    sprites.update(walls.wall_sprites())
    sprites.update(figures.figure_sprites())
    sprites.update(title.title_sprites())
    sprites[2] = font.font_sheet()
    missing = [n for n in range(SPRITE_COUNT) if n not in sprites]
    if missing:
        raise SystemExit("sprites not drawn: %s" % missing)
    return [sprites[n] for n in range(SPRITE_COUNT)]


def pack_pixel(c):
    if c is None:
        return TRANSPARENT
    r, g, b = c
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)


def sheet_bytes(images):
    out = bytearray()
    for img in images:
        out += bytes(12)
        out += struct.pack(">HH", img.width, img.height)
        out += struct.pack("<%dH" % len(img.px), *(pack_pixel(c) for c in img.px))
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# Contact sheet

DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}


def label(number):
    text = str(number)
    img = raster.Image(8 * len(text), 10)
    for i, ch in enumerate(text):
        img.blit(raster.from_map(DIGITS[ch], {"#": (255, 255, 160)}, 2), 8 * i, 0)
    return img


def zoomed(img, k):
    out = raster.Image(img.width * k, img.height * k)
    for y in range(img.height):
        for x in range(img.width):
            c = img.px[y * img.width + x]
            if c is not None:
                out.fill_rect(x * k, y * k, k, k, c)
    return out


def contact_sheet(images, zoom):
    grey, frame = (112, 112, 112), (80, 80, 80)
    width, pad = 1400 if zoom == 1 else 720 * zoom, 6
    placed, x, y, row_h = [], pad, pad, 0
    for n, img in enumerate(images):
        w, h = img.width * zoom, img.height * zoom + 12
        cell_w = max(w, 8 * len(str(n))) + 2
        if x + cell_w + pad > width:
            x, y, row_h = pad, y + row_h + pad, 0
        placed.append((n, x, y))
        x += cell_w + pad
        row_h = max(row_h, h + 2)
    sheet = raster.Image(width, y + row_h + pad, grey)
    for n, x, y in placed:
        img = zoomed(images[n], zoom)
        sheet.blit(label(n), x, y)
        top = y + 12
        sheet.fill_rect(x, top, img.width + 2, 1, frame)
        sheet.fill_rect(x, top + img.height + 1, img.width + 2, 1, frame)
        sheet.fill_rect(x, top, 1, img.height + 2, frame)
        sheet.fill_rect(x + img.width + 1, top, 1, img.height + 2, frame)
        sheet.blit(img, x + 1, top + 1)
    return sheet


def png_bytes(img):
    raw = bytearray()
    for y in range(img.height):
        raw.append(0)
        for c in img.px[y * img.width:(y + 1) * img.width]:
            raw += bytes(c)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", img.width, img.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Draw the Vexo sprite sheet.")
    parser.add_argument("--out", default=os.path.join(root, "data", "vexo", "graphics"))
    parser.add_argument("--sheet", default=os.path.join(root, "build", "contact_sheet.png"))
    parser.add_argument("--zoom", type=int, default=1)
    args = parser.parse_args()

    images = build_sprites()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as f:
        f.write(sheet_bytes(images))
    if args.sheet:
        os.makedirs(os.path.dirname(os.path.abspath(args.sheet)), exist_ok=True)
        with open(args.sheet, "wb") as f:
            f.write(png_bytes(contact_sheet(images, args.zoom)))


if __name__ == "__main__":
    main()
