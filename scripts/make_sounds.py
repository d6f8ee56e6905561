#!/usr/bin/env python3
"""Writes the game's sounds under assets/sounds as 16-bit mono WAV files: the short effects,
the win and lose stings, and the music loop."""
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


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def pulse(phase, duty):
    # A pulse wave with its average taken out, so a thin duty does not push the mix off centre.
    return (1.0 if phase % 1.0 < duty else -1.0) - (2 * duty - 1)


def triangle(phase):
    return 4 * abs(phase % 1.0 - 0.5) - 1


def note_gain(j, n, attack=0.005, release=0.02, decay=None):
    # Rises from and falls back to silence inside the note, so no note starts or ends on a jump.
    rise = min(1.0, j / (attack * RATE))
    fall = min(1.0, (n - 1 - j) / (release * RATE))
    body = 1.0 if decay is None else 0.35 + 0.65 * math.exp(-j / (decay * RATE))
    return rise * fall * body


def lowpass_loop(samples, a):
    # A one-pole low-pass run round the loop: the first lap only settles the filter on the
    # loop's end, so the second, kept, lap carries on across the seam as anywhere else.
    y = 0.0
    for x in samples:
        y += a * (x - y)
    out = []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


# Eight bars at 150 beats a minute: 8820 samples a beat, 12.8 s in all.
BEAT = RATE * 60 // 150
EIGHTH = BEAT // 2
BARS = 8
CHORDS = ((48, 52, 55), (43, 47, 50), (45, 48, 52), (41, 45, 48),   # C  G  Am F
          (48, 52, 55), (43, 47, 50), (41, 45, 48), (43, 47, 50))   # C  G  F  G
# The tune, bar by bar: (note, eighths), None a rest.
TUNE = (
    ((76, 2), (79, 1), (76, 1), (72, 2), (74, 1), (76, 1)),
    ((74, 2), (71, 1), (74, 1), (79, 3), (None, 1)),
    ((72, 1), (76, 1), (81, 2), (79, 1), (76, 1), (72, 2)),
    ((77, 2), (76, 1), (74, 1), (72, 4)),
    ((76, 1), (76, 1), (79, 2), (84, 2), (83, 1), (81, 1)),
    ((79, 2), (74, 1), (79, 1), (83, 2), (81, 1), (79, 1)),
    ((81, 2), (77, 1), (81, 1), (79, 1), (77, 1), (76, 1), (74, 1)),
    ((74, 2), (67, 1), (71, 1), (74, 2), (None, 2)),
)


def music():
    # A cheerful little loop: a thin pulse tune, a triangle bass bouncing between octaves, a
    # quiet arpeggio in the second half, and a kick, snare and hat of shaped noise. Anything
    # still sounding at the end wraps round to the start, so the loop joins seamlessly.
    total = BARS * 8 * EIGHTH
    lead = [0.0] * total
    rest = [0.0] * total

    def play(buf, start, n, freq, wave, amp, **gain):
        phase = 0.0
        step = freq / RATE
        for j in range(n):
            buf[(start + j) % total] += amp * wave(phase) * note_gain(j, n, **gain)
            phase += step

    for bar, tune in enumerate(TUNE):
        at = bar * 8 * EIGHTH
        for note, eighths in tune:
            if note is not None:
                play(lead, at, eighths * EIGHTH, midi(note), lambda p: pulse(p, 0.25), 0.16, decay=0.25)
            at += eighths * EIGHTH
        root = CHORDS[bar][0]
        for k in range(8):
            play(rest, (bar * 8 + k) * EIGHTH, EIGHTH, midi(root - 12 + 12 * (k % 2)), triangle, 0.3, release=0.03)
        if bar >= 4:
            arp = CHORDS[bar] + (CHORDS[bar][0] + 12,)
            for k in range(16):
                play(lead, (bar * 8) * EIGHTH + k * EIGHTH // 2, EIGHTH // 2, midi(arp[k % 4] + 12),
                     lambda p: pulse(p, 0.125), 0.05, decay=0.05)

    rng = random.Random(7)
    for bar in range(BARS):
        for k in range(8):
            at = (bar * 8 + k) * EIGHTH
            if k in (0, 4):  # kick: a sine falling from 150 to 50 Hz
                phase = 0.0
                for j in range(EIGHTH):
                    t = j / RATE
                    phase += 2 * math.pi * (50 + 100 * math.exp(-t / 0.03)) / RATE
                    rest[at + j] += 0.45 * math.sin(phase) * note_gain(j, EIGHTH, 0.002, 0.02) * math.exp(-t / 0.09)
            if k in (2, 6) or (bar == BARS - 1 and k == 7):  # snare, with a pick-up into the top
                low = 0.0
                for j in range(EIGHTH):
                    noise = rng.uniform(-1, 1)
                    low += 0.5 * (noise - low)
                    rest[at + j] += 0.2 * low * note_gain(j, EIGHTH, 0.001, 0.02) * math.exp(-j / (0.06 * RATE))
            if k % 2 == 1:  # hat: the noise less its slow part
                low = 0.0
                for j in range(EIGHTH // 2):
                    noise = rng.uniform(-1, 1)
                    low += 0.3 * (noise - low)
                    rest[at + j] += 0.06 * (noise - low) * note_gain(j, EIGHTH // 2, 0.001, 0.01) * \
                        math.exp(-j / (0.02 * RATE))

    mix = [a + b for a, b in zip(lowpass_loop(lead, 0.35), rest)]
    peak = max(abs(s) for s in mix)
    mix = [0.5 * s / peak for s in mix]
    # The loop's last sample must lead into its first as any two neighbours do: no click.
    seam = abs(mix[-1] - mix[0])
    assert seam < 0.02, f"the music loop jumps by {seam:.3f} where its end meets its start"
    return mix


def sting(notes, gap, hold, vibrato, glide=0.0):
    # Short notes `gap` seconds apart, then the last held on a slow vibrato; a glide (in
    # octaves) bends the held note down as it fades.
    step = int(gap * RATE)
    n = step * (len(notes) - 1) + int(hold * RATE)
    out = [0.0] * n
    for k, (note, harmony) in enumerate(notes):
        start = k * step
        last = k == len(notes) - 1
        length = n - start if last else step
        for f, amp in ((midi(note), 0.22), (midi(harmony), 0.12) if harmony else (0, 0)):
            if not f:
                continue
            phase = 0.0
            for j in range(length):
                t = j / RATE
                bend = 2 ** (-glide * j / length) if last else 1.0
                wobble = 1 + vibrato * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.15) if last else 1.0
                phase += f * bend * wobble / RATE
                wave = 0.6 * pulse(phase, 0.25) + 0.4 * triangle(phase)
                gain = note_gain(j, length, 0.004, 0.25 if last else 0.015, decay=0.5 if last else None)
                out[start + j] += amp * wave * gain
    return lowpass_loop(out, 0.4)


def win():
    # Up the major chord to the octave, ending bright on a third above it.
    return sting(((72, None), (76, None), (79, None), (84, 88)), 0.09, 0.9, 0.006)


def lose():
    # Three falling steps and a long sagging note: the round is lost.
    return sting(((67, None), (66, None), (65, None), (64, 52)), 0.2, 1.0, 0.012, glide=0.08)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("slash.wav", slash())
    write("generator_on.wav", generator_on())
    write("caught.wav", caught())
    write("teleport.wav", teleport())
    write("cash.wav", cash())
    write("tap.wav", tap())
    write("win.wav", win())
    write("lose.wav", lose())
    write("music.wav", music())
