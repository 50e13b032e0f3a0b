#!/usr/bin/env python3
"""Synthesises the game's six sound effects into data/vexo/sounds/.

Usage: make_sounds.py [--out DIR]

Every effect is a few lines of synthesis: oscillators, a noise source and envelopes. The files
are 16-bit stereo at 22050 Hz, the format the game opens its mixer with, so nothing has to be
converted when they load. Noise comes from a seeded generator of our own, so a run always writes
the same bytes.
"""

import argparse
import math
import os
import struct
import wave

RATE = 22050


class Noise:
    """xorshift32: white noise in [-1, 1) that repeats from its seed."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def __call__(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s / 2147483648.0 - 1.0


def seconds(t):
    return int(round(t * RATE))


def envelope(i, n, attack, release_shape):
    """Linear attack over `attack` samples, then a decay of the given steepness to silence."""
    if i < attack:
        return i / attack
    t = (i - attack) / max(1, n - attack)
    return (1.0 - t) ** release_shape


def square(phase):
    return 1.0 if (phase % 1.0) < 0.5 else -1.0


# Band-limited forms for the tonal effects: only the harmonics below LIMIT, so that sweeps do not
# fold back into whistles below the pitch.
LIMIT = 9000.0


def soft_square(phase, f):
    total, k = 0.0, 1
    while k * f < LIMIT:
        total += math.sin(2 * math.pi * k * phase) / k
        k += 2
    return total * 4.0 / math.pi


def soft_saw(phase, f):
    total, k = 0.0, 1
    while k * f < LIMIT:
        total += math.sin(2 * math.pi * k * phase) / k
        k += 1
    return total * 2.0 / math.pi


def triangle(phase):
    p = phase % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def lowpass(samples, amount):
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


# ---------------------------------------------------------------------------------------------
# The effects. Each returns (left, right) lists of floats in [-1, 1].


def blink():
    """A dot: a tiny upward chirp, 60 ms."""
    n = seconds(0.06)
    out, phase = [], 0.0
    for i in range(n):
        f = 1200.0 + 900.0 * i / n
        phase += f / RATE
        tone = 0.6 * soft_square(phase, f) + 0.4 * math.sin(2 * math.pi * phase)
        out.append(0.45 * tone * envelope(i, n, 40, 1.5))
    return out, out


def crystal():
    """An extra life: four bell strikes climbing a major chord, ringing together."""
    n = seconds(1.1)
    notes = [(0.00, 1046.5), (0.09, 1318.5), (0.18, 1568.0), (0.27, 2093.0)]
    left, right = [0.0] * n, [0.0] * n
    for k, (start, f) in enumerate(notes):
        s0 = seconds(start)
        pan = 0.35 + 0.1 * k
        for i in range(n - s0):
            t = i / RATE
            ring = (math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * f * 2.76 * t) *
                    math.exp(-t * 9.0) + 0.2 * math.sin(2 * math.pi * f * 5.4 * t) * math.exp(-t * 20.0))
            v = 0.22 * ring * math.exp(-t * 4.0) * min(1.0, i / 30.0)
            left[s0 + i] += v * (1.0 - pan)
            right[s0 + i] += v * pan
    fade(left)
    fade(right)
    return left, right


def ghost():
    """The power star: a wobbling sweep from low to high, 0.7 s."""
    n = seconds(0.7)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = 220.0 * (8.0 ** t) * (1.0 + 0.04 * math.sin(2 * math.pi * 14.0 * i / RATE))
        phase += f / RATE
        v = 0.6 * triangle(phase) + 0.25 * soft_square(phase * 2.0, f * 2.0) * t
        out.append(0.42 * v * envelope(i, n, 200, 0.6))
    return out, out


def boomx1():
    """A kill: a low thump under a burst of darkening noise, 0.6 s."""
    n = seconds(0.6)
    noise_l, noise_r = Noise(0x51ED), Noise(0xB00F)
    raw_l = [noise_l() for _ in range(n)]
    raw_r = [noise_r() for _ in range(n)]
    left, right = [], []
    y_l = y_r = 0.0
    phase = 0.0
    for i in range(n):
        t = i / n
        cut = 0.5 * (1.0 - t) ** 2 + 0.02
        y_l += cut * (raw_l[i] - y_l)
        y_r += cut * (raw_r[i] - y_r)
        phase += (110.0 - 70.0 * t) / RATE
        thump = math.sin(2 * math.pi * phase) * math.exp(-t * 6.0)
        amp = envelope(i, n, 20, 2.2)
        left.append(amp * (0.75 * y_l + 0.5 * thump))
        right.append(amp * (0.75 * y_r + 0.5 * thump))
    return left, right


def bang():
    """The player's death: a harsh, clipped crash falling in pitch, 0.9 s."""
    n = seconds(0.9)
    noise = Noise(0xDEAD)
    left, right = [], []
    phase = 0.0
    held = 0.0
    for i in range(n):
        t = i / n
        phase += (520.0 * (0.12 ** t)) / RATE
        if i % (2 + int(10 * t)) == 0:  # sample-and-hold noise grows coarser as it fades
            held = noise()
        tone = square(phase) * 0.6 + square(phase * 1.5) * 0.3
        v = math.tanh(2.5 * (tone + 0.9 * held))
        amp = envelope(i, n, 30, 1.4)
        left.append(0.5 * v * amp)
        right.append(0.5 * (0.8 * v + 0.2 * held) * amp)
    return left, right


def fanfar1():
    """Winning the game: a short brassy call ending on a held chord, 1.6 s."""
    notes = [(0.00, 0.14, [392.0]), (0.15, 0.14, [523.3]), (0.30, 0.14, [659.3]),
             (0.45, 0.28, [784.0]), (0.75, 0.12, [659.3]), (0.88, 0.72, [784.0, 987.8, 1174.7])]
    n = seconds(1.65)
    left, right = [0.0] * n, [0.0] * n
    for start, length, freqs in notes:
        s0, m = seconds(start), seconds(length)
        for f in freqs:
            phase = 0.0
            for i in range(m):
                t = i / RATE
                phase += f * (1.0 + 0.006 * math.sin(2 * math.pi * 5.5 * t)) / RATE
                v = (0.55 * soft_saw(phase, f) + 0.3 * soft_square(phase, f) +
                     0.3 * math.sin(2 * math.pi * phase))
                amp = min(1.0, i / 150.0) * (1.0 - (i / m) ** 3) * 0.32 / len(freqs) ** 0.5
                left[s0 + i] += v * amp
                right[s0 + i] += v * amp
    return lowpass(left, 0.35), lowpass(right, 0.35)


def fade(samples, ms=10):
    k = seconds(ms / 1000.0)
    for i in range(k):
        samples[-1 - i] *= i / k


def normalise(left, right, peak):
    top = max(max(abs(v) for v in left), max(abs(v) for v in right)) or 1.0
    return [v * peak / top for v in left], [v * peak / top for v in right]


# File name, synthesis and peak level: the frequent blip stays quieter than the big moments.
EFFECTS = [("blink.wav", blink, 0.45), ("crystal.wav", crystal, 0.6), ("ghost.wav", ghost, 0.55),
           ("boomx1.wav", boomx1, 0.8), ("bang.wav", bang, 0.75), ("fanfar1.wav", fanfar1, 0.7)]


def to_pcm(left, right):
    frames = bytearray()
    for l, r in zip(left, right):
        frames += struct.pack("<hh", max(-32767, min(32767, int(round(l * 32767)))),
                              max(-32767, min(32767, int(round(r * 32767)))))
    return bytes(frames)


def write_wav(path, left, right):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm(left, right))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Synthesise the Vexo sound effects.")
    parser.add_argument("--out", default=os.path.join(root, "data", "vexo", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make, peak in EFFECTS:
        write_wav(os.path.join(args.out, name), *normalise(*make(), peak))


if __name__ == "__main__":
    main()
