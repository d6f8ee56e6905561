#!/usr/bin/env python3
"""Writes the game's short sound effects under assets/sounds as 16-bit mono WAV files."""
import math
import os
import random
import struct
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
RATE = 22050


def write(name, samples):
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def slash():
    # A falling swish of filtered noise.
    rng = random.Random(3)
    n = int(RATE * 0.28)
    out, low = [], 0.0
    for i in range(n):
        t = i / n
        cutoff = 0.6 - 0.5 * t
        low += cutoff * (rng.uniform(-1, 1) - low)
        out.append(low * math.sin(math.pi * t) * 0.9)
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("slash.wav", slash())
