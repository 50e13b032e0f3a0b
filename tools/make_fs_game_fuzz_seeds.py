#!/usr/bin/env python3
"""Writes the seed inputs of the file-system and game fuzz harnesses into tests/fuzz/corpus/.

Usage: make_fs_game_fuzz_seeds.py [--out FOLDER]   (default: tests/fuzz/corpus)

Each harness gets a few small files named seed-*, in corpus/NAME/ for the harness
tests/fuzz/NAME_fuzz.cpp:
  res_archive      packed resource archives built byte by byte from the format, every version,
                   .xz data made by the xz tool, SHA-512 digests by hashlib; and damaged ones
  compound_archive the same archives and directory members, joined by "--member--" lines
  path             path texts, dependencies.txt and base_dir.txt texts (UTF-16 made by iconv)
  demo             the shipped demos (recorded by tools/record_demos) cut short, and bad headers
  config           configuration files of every version, whole and cut short
  sprite_sheet     sheets of 134 small records, whole and damaged
Runs are deterministic: the same tools give the same bytes. Regression inputs (regression-*)
that the fuzzers found are kept by hand beside the seeds and never written here.
"""

import argparse
import hashlib
import os
import struct
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---- Packed resource archives ----

VERSIONED_MAGIC = b"tolvane archive\0"
LEGACY_MAGIC = b"kestrove archive"


def xz(data):
    return subprocess.run(["xz", "--format=xz", "-3", "--check=crc64", "-c"], input=data,
                          stdout=subprocess.PIPE, check=True).stdout


def archive(files, version=1, base=0, count=None, corrupt=None):
    """files: (name, content, compressed) in index order; version None is the legacy format.
    A non-zero base puts the data and the index after that many bytes, relative to it."""
    body = bytearray(LEGACY_MAGIC if version is None else VERSIONED_MAGIC + struct.pack("<i", version))
    body += b"\0" * max(0, base - len(body))
    entries = []
    for name, content, compressed in files:
        stored = xz(content) if compressed else content
        entries.append((name, len(body) - base, stored, len(content), compressed))
        body += stored
    if corrupt is not None:
        body[base + entries[corrupt][1]] ^= 0xFF
    index_offset = len(body) - base
    body += struct.pack("<i", len(entries) if count is None else count)
    for name, offset, stored, size, compressed in entries:
        body += struct.pack("<I", len(name)) + name + struct.pack("<III", offset, len(stored), size)
        if version is not None and version >= 0:
            body += struct.pack("<I", 1 if compressed else 0)
        if version is not None and version > 0:
            body += hashlib.sha512(stored).digest()
    body += struct.pack("<II", index_offset, base)
    return bytes(body)


TEXT = b"Level one\nLevel two\n"
FILES = [(b"a", b"first file", False), (b"b/c", TEXT * 4, True), (b"b/d", b"", False),
         (b"e.txt", b"plain", False)]


def res_archive_seeds():
    return {
        "v1": archive(FILES),
        "v0-compressed": archive(FILES, version=0),
        "legacy": archive([(n, c, False) for n, c, _ in FILES], version=None),
        "v7": archive(FILES[:2], version=7),
        "base-100": archive(FILES[:2], base=100),
        "duplicate-names": archive([(b"a", b"old", False), (b"a", b"new", False)]),
        "bad-checksum": archive(FILES[:2], corrupt=0),
        "negative-count": archive([], count=-3),
        "wrong-magic": b"X" * 16 + b"\0" * 8,
        "too-short": b"tolvane archive",
    }


# ---- Compound archives ----

SEPARATOR = b"\n--member--\n"


def compound_archive_seeds():
    first = archive([(b"a", b"from the archive", False), (b"b/c", TEXT, True)])
    second = archive([(b"b/c", b"hidden", False), (b"z", b"last", False)], version=0)
    directory = b"d" + b"dir a\0dir b/c\0dir b/d"
    return {
        "archive-then-directory": SEPARATOR.join([first, directory]),
        "directory-then-archives": SEPARATOR.join([directory, first, second]),
        "bad-checksum-first": SEPARATOR.join([archive(FILES[:2], corrupt=0), first]),
        "not-an-archive": SEPARATOR.join([b"Y" * 20, second]),
    }


# ---- Paths ----


def iconv(text, encoding):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", encoding], input=text,
                          stdout=subprocess.PIPE, check=True).stdout


def path_seeds():
    text, project, intermediate, base_dir = b"\0", b"\1", b"\2", b"\3"
    return {
        "text-three": text + b"BASE/a|BASE/b|BASE/c",
        "text-empty-pieces": text + b"||BASE/a||BASE/b|",
        "text-duplicates": text + b"BASE/x|BASE/x|BASE/y|BASE/x",
        "text-roots": text + b"ROOT/srv/app/../log|PWD/notes.txt|FOO/x|y|BASE",
        "text-extensions": text + b"BASE/x.tar.gz|BASE/data.d/readme|BASE/.profile",
        "dependencies": project + b"core\nui\n",
        "dependencies-crlf-blank": intermediate + b"core\r\n\r\nui",
        "dependencies-utf16": project + iconv(b"core\nui\n", "UTF-16"),
        "dependencies-odd-lines": project + b"a|PWD/b\n../up\n/abs\nsub/dir\n",
        "base-dir-relative": base_dir + b"../game\n",
        "base-dir-crlf": base_dir + b"../game\r\n",
        "base-dir-root": base_dir + b"/",
        "base-dir-utf16": base_dir + iconv(b"/srv/game\n", "UTF-16"),
    }


# ---- Demos ----


def demo_seeds():
    def shipped(number, length):
        with open(os.path.join(ROOT, "data", "vexo", "demo%d" % number), "rb") as f:
            return f.read(length)

    return {
        "shipped-0-head": shipped(0, 400),
        "shipped-3-head": shipped(3, 300),
        "shipped-5-head": shipped(5, 300),
        "header-only": struct.pack("<i", 1),
        "last-level": struct.pack("<i", 49) + bytes(range(0, 64)),
        "level-out-of-range": struct.pack("<i", 50) + b"\0" * 8,
        "negative-level": struct.pack("<i", -1) + b"\0" * 8,
        "cut-header": b"\1\0\0",
    }


# ---- Configuration files ----


def config_file(version, parts):
    out = bytearray([version])
    for i in range(20):
        name = b"Player %d" % i if i % 3 else b"A" * 16  # some names lack their terminator
        out += name.ljust(16, b"\0")[:16] + struct.pack("<i", 1000 - 37 * i)
    if parts >= 2:
        for level in range(50):
            out += struct.pack("<iii", level % 4, level % 3, 2**31 - 1 if level == 7 else level)
    if parts >= 3:
        out += struct.pack("<i", 99)  # beyond the level table
    if parts >= 4:
        out += bytes(range(16))
    return bytes(out)


def config_seeds():
    whole = config_file(3, 4)
    return {
        "version-3": whole,
        "version-0": config_file(0, 1),
        "version-1": config_file(1, 2),
        "version-2": config_file(2, 3),
        "version-9": config_file(9, 4),
        "empty": b"",
        "cut-in-records": whole[:500],
        "cut-in-name": whole[:9],
    }


# ---- Sprite sheets ----


def record(width, height, pixels):
    return b"\xAA" * 12 + struct.pack(">HH", width, height) + struct.pack("<%dH" % len(pixels),
                                                                         *pixels)


def small_sprite(n):
    """A tiny sprite per number: the title letters of different sizes, the rest 3x2 with a
    transparent corner on every other one."""
    if 108 <= n <= 119:
        width, height = 2 + n % 3, 3 + n % 4
    else:
        width, height = 3, 2
    pixels = [(n * 131 + i * 17) & 0x7FFF for i in range(width * height)]
    if n % 2:
        pixels[0] = 0x8000
    return record(width, height, pixels)


def sprite_sheet_seeds():
    records = [small_sprite(n) for n in range(134)]
    whole = b"".join(records)
    empty_ones = records[:]
    empty_ones[1] = record(0, 5, [])
    empty_ones[2] = record(7, 0, [])
    absurd = records[:]
    absurd[10] = record(0xFFFF, 0xFFFF, [1, 2, 3])
    return {
        "whole": whole,
        "empty-sprites": b"".join(empty_ones),
        "cut-in-record-50": whole[:len(b"".join(records[:50])) + 9],
        "absurd-size": b"".join(absurd),
        "empty": b"",
    }


HARNESSES = {
    "res_archive": res_archive_seeds,
    "compound_archive": compound_archive_seeds,
    "path": path_seeds,
    "demo": demo_seeds,
    "config": config_seeds,
    "sprite_sheet": sprite_sheet_seeds,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "tests", "fuzz", "corpus"))
    args = parser.parse_args()
    for harness, seeds in HARNESSES.items():
        folder = os.path.join(args.out, harness)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds().items():
            with open(os.path.join(folder, "seed-" + name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
