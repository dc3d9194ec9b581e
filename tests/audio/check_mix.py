#!/usr/bin/env python3
"""Measures a recorded headless run (--audio-out): its length, where it is silent and where it
sounds, that the strongest pitches of chosen moments sit on equal-tempered notes (A = 440 Hz),
and that nothing clicks (no sudden kink in the waveform) where sounds end.

usage: check_mix.py FILE.wav LENGTH SILENT_UNTIL SOUND_FROM:SOUND_TO PITCH_AT[,PITCH_AT...] [ENDS_AT,...]
"""
import array
import math
import sys
import wave


def load(path):
    w = wave.open(path)
    rate, n = w.getframerate(), w.getnframes()
    a = array.array("h")
    a.frombytes(w.readframes(n))
    return [(a[2 * i] + a[2 * i + 1]) / 65536 for i in range(n)], rate


def rms(x, rate, t0, t1):
    s = x[int(t0 * rate):int(t1 * rate)]
    return math.sqrt(sum(v * v for v in s) / max(1, len(s)))


def strongest_pitch(x, rate, t0, dur=0.5, lo=120.0, hi=1400.0):
    # Every second sample is enough below 1.4 kHz; a Hann window; 10-cent steps, refined to 2.
    s = x[int(t0 * rate):int((t0 + dur) * rate)][::2]
    r, n = rate / 2, len(s)
    s = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))) for i, v in enumerate(s)]

    def power(f):
        w = 2 * math.pi * f / r
        c = sum(v * math.cos(w * i) for i, v in enumerate(s))
        d = sum(v * math.sin(w * i) for i, v in enumerate(s))
        return c * c + d * d

    f, best = lo, (0.0, lo)
    while f < hi:
        best = max(best, (power(f), f))
        f *= 2 ** (10 / 1200)
    centre = best[1]
    return max((power(centre * 2 ** (c / 1200)), centre * 2 ** (c / 1200)) for c in range(-10, 11, 2))[1]


def cents_off(f):
    c = 1200 * math.log2(f / 440.0)
    return c - 100 * round(c / 100)


def worst_kink(x, rate, t0, t1):
    i0, i1 = max(2, int(t0 * rate)), min(len(x), int(t1 * rate))
    return max((abs(x[i] - 2 * x[i - 1] + x[i - 2]) for i in range(i0, i1)), default=0.0)


def main():
    path, length, silent_until, sound = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    pitch_at = [float(t) for t in sys.argv[5].split(",")]
    ends = [float(t) for t in sys.argv[6].split(",")] if len(sys.argv) > 6 else []
    x, rate = load(path)
    failures = []
    got = len(x) / rate
    print(f"length {got:.3f} s")
    if abs(got - length) > 1.0 / rate:
        failures.append(f"length {got:.3f} s, expected {length} s")
    quiet = rms(x, rate, 0, silent_until)
    print(f"rms before {silent_until} s: {quiet:.6f}")
    if quiet > 0:
        failures.append(f"sound before {silent_until} s")
    a, b = map(float, sound.split(":"))
    loud = rms(x, rate, a, b)
    print(f"rms {a}..{b} s: {loud:.4f}")
    if loud < 0.01:
        failures.append(f"almost silent between {a} and {b} s")
    for t in pitch_at:
        f = strongest_pitch(x, rate, t)
        off = cents_off(f)
        print(f"strongest pitch at {t} s: {f:.1f} Hz, {off:+.0f} cents from the nearest note")
        if abs(off) > 15:
            failures.append(f"out of tune at {t} s: {f:.1f} Hz is {off:+.0f} cents off")
    for t in ends:
        music = worst_kink(x, rate, t - 1.0, t - 0.1)
        end = worst_kink(x, rate, t - 0.05, t + 0.05)
        print(f"around the end at {t} s: worst kink {end:.4f} (the music before it: {music:.4f})")
        if end > max(0.002, music):
            failures.append(f"a click at {t} s")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
