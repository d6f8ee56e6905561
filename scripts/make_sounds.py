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


def envelope(i, n, attack=0.006, decay=None):
    """A short fade-in (no click at the start) times an exponential fall, or a plain fade-out."""
    t = i / RATE
    rise = min(1.0, t / attack)
    if decay is None:
        fall = 1.0 - i / n
    else:
        fall = math.exp(-t / decay) * min(1.0, (n - i) / (0.01 * RATE))
    return rise * fall


def tone(freq, i, partials=((1, 1.0),)):
    t = i / RATE
    return sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in partials)


def generator_on():
    # Power coming up: a hum that rises an octave and a half, then settles on a bright fifth.
    n = int(RATE * 0.5)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        freq = 110 * 2 ** (1.5 * min(1.0, t / 0.6))
        phase += 2 * math.pi * freq / RATE
        hum = math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
        chime = 0.0
        if t >= 0.6:
            j = i - int(0.6 * n)
            chime = 0.5 * (tone(622.25, j) + 0.6 * tone(932.33, j)) * envelope(j, n - int(0.6 * n), 0.002, 0.08)
        out.append(0.4 * (hum * envelope(i, n) + chime))
    return out


def caught():
    # The cage dropping shut: a metal bar's uneven partials over a low thud, ringing out.
    n = int(RATE * 0.45)
    out = []
    for i in range(n):
        t = i / RATE
        bar = tone(330, i, ((1, 1.0), (2.76, 0.5), (5.4, 0.25))) * envelope(i, n, 0.002, 0.12)
        thud = math.sin(2 * math.pi * (90 - 40 * min(1.0, t / 0.08)) * t) * envelope(i, n, 0.002, 0.04)
        out.append(0.3 * bar + 0.35 * thud)
    return out


def teleport():
    # Whisked away: a sweep climbing two octaves with a shimmer, and rising sparkles over it.
    n = int(RATE * 0.65)
    out, phase = [], 0.0
    notes = (523.25, 659.25, 783.99, 1046.5)
    for i in range(n):
        t = i / n
        freq = 260 * 4 ** t * (1 + 0.02 * math.sin(2 * math.pi * 9 * i / RATE))
        phase += 2 * math.pi * freq / RATE
        sweep = (math.sin(phase) + 0.3 * math.sin(2 * phase)) * math.sin(math.pi * t)
        sparkle = 0.0
        for k, f in enumerate(notes):
            j = i - int((0.12 + 0.14 * k) * n)
            if j >= 0:
                sparkle += tone(f, j) * math.exp(-j / (0.06 * RATE))
        out.append((0.3 * sweep + 0.25 * sparkle) * envelope(i, n, 0.01, None) ** 0.3)
    return out


def cash():
    # A coin landing: two quick bell strikes, the second higher and longer.
    n = int(RATE * 0.4)
    bell = ((1, 1.0), (2.0, 0.3), (3.0, 0.12))
    second = int(0.07 * RATE)
    out = []
    for i in range(n):
        s = tone(1318.5, i, bell) * envelope(i, n, 0.002, 0.05)
        if i >= second:
            j = i - second
            s += tone(1760.0, j, bell) * envelope(j, n - second, 0.002, 0.12)
        out.append(0.3 * s)
    return out


def tap():
    # A soft, short blip for the interface.
    n = int(RATE * 0.06)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (1100 - 300 * t) / RATE
        out.append(0.35 * math.sin(phase) * envelope(i, n, 0.002, 0.015))
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("slash.wav", slash())
    write("generator_on.wav", generator_on())
    write("caught.wav", caught())
    write("teleport.wav", teleport())
    write("cash.wav", cash())
    write("tap.wav", tap())
