#!/usr/bin/env python3
"""make_music.py: writes the game's looping background tune, assets/music/forest_loop.wav, from code.

The tune is made here rather than recorded so that the project owns every sample of it. Run again after changing
the notes: python3 tools/make_music.py [OUTPUT.wav]
"""
import math
import struct
import sys
import wave
from pathlib import Path

SAMPLE_RATE = 22050
BEATS_PER_MINUTE = 120
BEATS = 8  # two bars of four: 4 seconds, a little over 170 KB
PEAK = 0.45 * 32767

# Notes as semitones above A3 (220 Hz), one per half beat; None rests.
MELODY = [7, None, 10, 12, 14, None, 12, 10, 7, None, 5, 7, 10, None, None, None]
BASS = [-5, -5, -2, -2, 0, 0, -7, -7]  # one per beat


def frequency(semitones):
    return 220.0 * 2.0 ** (semitones / 12.0)


def pluck(t, length):
    """A soft attack and an exponential fall that reaches silence by the end of the note, so the loop seams."""
    attack = min(1.0, t / 0.01)
    fade = max(0.0, 1.0 - t / length)
    return attack * math.exp(-3.0 * t / length) * fade


def render():
    seconds_per_beat = 60.0 / BEATS_PER_MINUTE
    total = int(round(BEATS * seconds_per_beat * SAMPLE_RATE))
    samples = [0.0] * total
    half_beat = seconds_per_beat / 2.0
    for index, note in enumerate(MELODY):
        if note is None:
            continue
        add_note(samples, index * half_beat, half_beat, frequency(note), 0.55)
    for index, note in enumerate(BASS):
        add_note(samples, index * seconds_per_beat, seconds_per_beat, frequency(note - 12), 0.45)
    return samples


def add_note(samples, start, length, hz, level):
    first = int(round(start * SAMPLE_RATE))
    count = int(round(length * SAMPLE_RATE))
    for n in range(count):
        t = n / SAMPLE_RATE
        tone = math.sin(2.0 * math.pi * hz * t) + 0.3 * math.sin(4.0 * math.pi * hz * t)
        samples[(first + n) % len(samples)] += level * pluck(t, length) * tone


def write(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        frames = bytearray()
        for value in samples:
            clipped = max(-1.0, min(1.0, value))
            frames += struct.pack("<h", int(round(clipped * PEAK)))
        out.writeframes(bytes(frames))


def main():
    default = Path(__file__).resolve().parent.parent / "assets" / "music" / "forest_loop.wav"
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    write(target, render())
    print(f"wrote {target} ({target.stat().st_size} bytes)")


if __name__ == "__main__":
    main()
