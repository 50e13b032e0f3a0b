#!/usr/bin/env python3
"""Checks the built-in level maps in game/level_maps.cpp against the level table.

Run by hand while designing levels: python3 tools/level_check.py [level ...]
For each level it prints the size, the player's start, the dot count and the monster
letters next to the values the table fixes, and the design rules a level must keep:
every open cell reachable from the start across the wrapped edges, no shortest way longer
than 252 steps, at least 7 open cells where the power star may be placed, sliders in
corridors of their axis, wall followers beside a wall, monsters not right at the start, and
no row or column open all the way round where GreenStars or GoldStars run.
Standard library only.
"""
import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# index: (width, height, start col, start row, dots, {letter: count}, wall sprite)
TABLE = {
    0: (16, 16, 0, 8, 124, {'a': 4}, 0),
    1: (16, 16, 0, 1, 127, {'a': 4}, 14),
    2: (16, 12, 3, 9, 95, {'a': 4}, 15),
    3: (16, 16, 0, 8, 140, {'a': 4}, 16),
    4: (20, 20, 10, 7, 189, {'a': 4, 'b': 2}, 17),
    5: (16, 16, 15, 0, 131, {'a': 2, 'b': 1}, 18),
    6: (16, 16, 8, 9, 159, {'A': 2, 'B': 2}, 19),
    7: (16, 16, 3, 11, 151, {'A': 2, 'B': 1}, 20),
    8: (18, 18, 8, 11, 161, {'A': 2, 'B': 2}, 21),
    9: (16, 12, 5, 4, 102, {'A': 1, 'B': 2}, 22),
    10: (16, 12, 12, 2, 99, {'C': 4}, 23),
    11: (18, 12, 3, 3, 96, {'c': 5}, 24),
    12: (16, 12, 9, 4, 95, {'C': 4}, 25),
    13: (16, 16, 9, 13, 115, {'B': 1, 'C': 4}, 26),
    14: (16, 16, 8, 9, 129, {'c': 8}, 27),
    15: (16, 16, 10, 5, 139, {'D': 4, 'E': 4}, 28),
    16: (16, 16, 11, 5, 103, {'D': 4, 'E': 4}, 29),
    17: (16, 16, 5, 10, 135, {'D': 4, 'E': 4}, 30),
    18: (16, 16, 15, 15, 247, {'D': 3, 'E': 4}, 31),
    19: (16, 12, 8, 6, 166, {'C': 2, 'D': 2, 'E': 2}, 32),
    20: (16, 16, 0, 0, 159, {'A': 2, 'B': 1, 'G': 1}, 33),
    21: (16, 16, 11, 12, 119, {'A': 2, 'B': 1, 'G': 1}, 34),
    22: (20, 20, 10, 5, 219, {'A': 4, 'B': 1, 'G': 1}, 35),
    23: (22, 22, 11, 11, 263, {'A': 1, 'B': 1, 'G': 1}, 36),
    24: (16, 16, 5, 12, 163, {'C': 4, 'G': 1}, 37),
    25: (16, 16, 0, 9, 137, {'A': 2, 'G': 1, 'H': 1}, 56),
    26: (20, 20, 12, 19, 243, {'A': 4, 'G': 1, 'H': 1}, 57),
    27: (16, 16, 6, 8, 159, {'A': 2, 'E': 4, 'G': 1}, 58),
    28: (24, 24, 12, 6, 234, {'A': 1, 'c': 4, 'G': 1, 'H': 1}, 59),
    29: (16, 16, 8, 9, 134, {'A': 3, 'G': 1, 'H': 1}, 60),
    30: (16, 16, 0, 0, 139, {'I': 1, 'J': 1}, 61),
    31: (16, 14, 4, 10, 135, {'A': 1, 'I': 1, 'J': 1}, 62),
    32: (16, 16, 3, 2, 255, {'I': 1, 'J': 1}, 63),
    33: (24, 24, 0, 11, 309, {'I': 2, 'J': 2}, 64),
    34: (24, 24, 11, 12, 313, {'G': 1, 'H': 1, 'I': 1, 'J': 1}, 65),
    35: (16, 16, 3, 14, 143, {'K': 6}, 86),
    36: (16, 16, 13, 12, 120, {'K': 3}, 87),
    37: (16, 16, 1, 13, 162, {'K': 4}, 88),
    38: (16, 16, 0, 5, 133, {'K': 3}, 89),
    39: (16, 16, 3, 3, 149, {'K': 7}, 90),
    40: (20, 20, 9, 5, 187, {'M': 4}, 92),
    41: (16, 16, 8, 8, 98, {'M': 2}, 93),
    42: (16, 16, 0, 0, 139, {'M': 4}, 94),
    43: (16, 16, 15, 6, 121, {'K': 1, 'M': 1}, 95),
    44: (24, 24, 0, 0, 336, {'K': 4, 'm': 1, 'M': 4}, 96),
    45: (24, 24, 12, 12, 346, {'A': 4, 'G': 1, 'H': 1}, 103),
    46: (16, 16, 8, 7, 150, {'G': 1, 'H': 1, 'K': 4}, 104),
    47: (16, 16, 10, 4, 175, {'M': 4}, 105),
    48: (24, 24, 19, 8, 286, {'C': 4}, 106),
    49: (24, 24, 5, 2, 241, {'a': 1, 'g': 1, 'i': 1, 'j': 1}, 107),
}


def load_levels():
    """Returns {index: [row, ...]} parsed from the kLevel blocks of level_maps.cpp."""
    text = open(os.path.join(ROOT, 'game', 'level_maps.cpp')).read()
    levels = {}
    for m in re.finditer(r'// Level (\d+)\b[^\n]*\n\s*\{(.*?)\}', text, re.S):
        rows = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))
        levels[int(m.group(1))] = rows
    return levels


def wrapped_offset(a, b, m):
    d = b - a
    if abs(d) < m // 2:
        return d
    return d + m if b < a else d - m


def check(index, rows):
    w, h, sx, sy, dots, monsters, _ = TABLE[index]
    problems = []
    if len(rows) != h or any(len(r) != w for r in rows):
        problems.append('size %dx%d, rows %s' % (w, h, sorted(set(len(r) for r in rows))))
        return problems, {}
    at = [(c, r) for r in range(h) for c in range(w) if rows[r][c] == '@']
    if at != [(sx, sy)]:
        problems.append('"@" at %s, want (%d, %d)' % (at, sx, sy))
    got_dots = sum(1 for row in rows for ch in row if ch == '.' or ch.isupper())
    if got_dots != dots:
        problems.append('dots %d, want %d (%+d)' % (got_dots, dots, got_dots - dots))
    letters = collections.Counter(ch for row in rows for ch in row if ch.isalpha())
    if dict(letters) != monsters:
        problems.append('letters %s, want %s' % (dict(letters), monsters))
    bad = set(ch for row in rows for ch in row) - set('#. @,abcdeghijkmABCDEGHIJKM')
    if bad or (',' in ''.join(rows)) != (index in (38, 45)):
        problems.append('characters %s' % bad)

    def is_open(c, r):
        return rows[r % h][c % w] != '#'

    def bfs(c0, r0):
        dist = {(c0, r0): 0}
        queue = collections.deque([(c0, r0)])
        while queue:
            c, r = queue.popleft()
            for dc, dr in ((0, -1), (1, 0), (0, 1), (-1, 0)):
                n = ((c + dc) % w, (r + dr) % h)
                if n not in dist and is_open(*n):
                    dist[n] = dist[(c, r)] + 1
                    queue.append(n)
        return dist

    open_cells = [(c, r) for r in range(h) for c in range(w) if is_open(c, r)]
    reach = bfs(sx, sy)
    unreached = [cell for cell in open_cells if cell not in reach]
    if unreached:
        problems.append('%d open cells unreachable, e.g. %s' % (len(unreached), unreached[:5]))
        for r in range(h):
            problems.append('  ' + ''.join('X' if (c, r) in unreached else rows[r][c]
                                           for c in range(w)))
    longest = max(max(bfs(*cell).values()) for cell in open_cells)
    if longest > 252:
        problems.append('longest way %d' % longest)
    px, py = 48 * sx, 48 * sy
    star = sum(1 for (c, r) in open_cells
               if wrapped_offset(48 * c, px, 48 * w) >= 144
               and wrapped_offset(48 * r, py, 48 * h) >= 144)
    if star < 7:
        problems.append('only %d star cells' % star)
    for r in range(h):
        for c in range(w):
            ch = rows[r][c].lower()
            if ch == 'd' and not (is_open(c, r - 1) or is_open(c, r + 1)):
                problems.append('NS slider at (%d, %d) cannot move' % (c, r))
            if ch == 'd' and is_open(c - 1, r) and is_open(c + 1, r) and not (
                    is_open(c, r - 1) and is_open(c, r + 1)):
                problems.append('NS slider at (%d, %d) not in a vertical corridor' % (c, r))
            if ch == 'e' and not (is_open(c - 1, r) or is_open(c + 1, r)):
                problems.append('EW slider at (%d, %d) cannot move' % (c, r))
            if ch == 'e' and is_open(c, r - 1) and is_open(c, r + 1) and not (
                    is_open(c - 1, r) and is_open(c + 1, r)):
                problems.append('EW slider at (%d, %d) not in a horizontal corridor' % (c, r))
            if ch == 'c' and all(is_open(c + dc, r + dr)
                                 for dc, dr in ((0, -1), (1, 0), (0, 1), (-1, 0))):
                problems.append('wall follower at (%d, %d) touches no wall' % (c, r))
            if ch.isalpha() and reach.get((c, r), 99) < 4:
                problems.append('monster %s at (%d, %d) only %d steps from the start'
                                % (rows[r][c], c, r, reach[(c, r)]))
    # GreenStars and GoldStars run straight on while the way ahead is open: on a row or column
    # that is open all the way round they would circle for ever.
    if any(ch in 'kKmM' for row in rows for ch in row):
        loops = ['row %d' % r for r in range(h) if '#' not in rows[r]]
        loops += ['column %d' % c for c in range(w) if all(rows[r][c] != '#' for r in range(h))]
        if loops:
            problems.append('straight runners could circle on %s' % ', '.join(loops))
    stats = {'open': len(open_cells), 'longest': longest, 'star': star,
             'walls': w * h - len(open_cells)}
    return problems, stats


def main():
    levels = load_levels()
    wanted = [int(a) for a in sys.argv[1:]] or sorted(TABLE)
    failed = 0
    for index in wanted:
        if index not in levels:
            print('level %2d: missing' % index)
            failed += 1
            continue
        problems, stats = check(index, levels[index])
        status = 'ok' if not problems else 'FAIL'
        print('level %2d: %-4s %s' % (index, status, stats))
        for p in problems:
            print('    ' + p)
        failed += bool(problems)
    print('%d of %d levels fail' % (failed, len(wanted)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
