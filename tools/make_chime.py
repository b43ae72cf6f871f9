#!/usr/bin/env python3
"""Writes the default reminder sound data/Sounds/Chime.wav.

Usage:
    tools/make_chime.py [--output PATH]
    tools/make_chime.py --check PATH     fail when PATH is not the chime this script makes

A soft two-tone "ding-dong": E5 then C5 (a falling major third), each a bell-like
tone (fast attack, exponential decay, a few quieter overtones that die away
sooner), about one second in all, 16-bit PCM mono at 22050 Hz. The output is
the same on every run. Standard library only.
"""

import argparse
import math
import os
import struct
import sys
import tempfile
import wave

RATE = 22050
LENGTH_S = 1.0
PEAK = 0.55            # of full scale: audible without being harsh
ATTACK_S = 0.006       # short enough to strike, long enough not to click
FADE_OUT_S = 0.08      # the tail ends at exact silence

# (start in seconds, fundamental in Hz, decay time constant in seconds)
NOTES = [
    (0.00, 659.26, 0.28),   # E5
    (0.32, 523.25, 0.34),   # C5
]
# (frequency ratio, relative level, decay factor): slightly stretched overtones
# sound like a struck bar rather than an organ.
PARTIALS = [
    (1.0, 1.00, 1.0),
    (2.0, 0.30, 0.55),
    (3.01, 0.10, 0.35),
    (4.2, 0.04, 0.25),
]


def render():
    """The chime as floats in [-1, 1], peak at PEAK."""
    count = int(RATE * LENGTH_S)
    out = [0.0] * count
    for start, freq, decay in NOTES:
        first = int(start * RATE)
        for n in range(first, count):
            t = (n - first) / RATE
            attack = min(1.0, t / ATTACK_S)
            value = 0.0
            for ratio, level, decay_factor in PARTIALS:
                value += level * math.exp(-t / (decay * decay_factor)) * \
                    math.sin(2.0 * math.pi * freq * ratio * t)
            out[n] += attack * value
    fade_start = count - int(FADE_OUT_S * RATE)
    for n in range(fade_start, count):
        out[n] *= (count - 1 - n) / (count - 1 - fade_start)
    scale = PEAK / max(abs(v) for v in out)
    return [v * scale for v in out]


def to_pcm(samples):
    return [max(-32768, min(32767, round(v * 32767))) for v in samples]


def write_wav(path, pcm):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix="t1", dir=folder)
    os.close(fd)
    try:
        with wave.open(tmp, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(struct.pack("<%dh" % len(pcm), *pcm))
        # mkstemp makes the file private; shipped data is readable by all.
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(tmp, 0o666 & ~umask)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def run_check(path):
    failures = []
    try:
        with wave.open(path, "rb") as w:
            params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype())
            frames = w.readframes(w.getnframes())
    except (OSError, EOFError, wave.Error) as error:
        reason = str(error) or "file ends early"
        print("FAIL: cannot read %s: %s" % (path, reason), file=sys.stderr)
        return 1
    if params != (1, 2, RATE, "NONE"):
        failures.append("format is %r, expected mono 16-bit PCM at %d Hz" % (params, RATE))
    else:
        stored = struct.unpack("<%dh" % (len(frames) // 2), frames)
        fresh = to_pcm(render())
        if not 0.8 * RATE <= len(stored) <= 1.2 * RATE:
            failures.append("length %.3f s is not about one second" % (len(stored) / RATE))
        if stored and (abs(stored[0]) > 64 or abs(stored[-1]) > 64):
            failures.append("the sound does not start and end at silence (it would click)")
        if len(stored) != len(fresh):
            failures.append("%d samples, a fresh chime has %d" % (len(stored), len(fresh)))
        else:
            # One step of rounding may differ between maths libraries.
            worst = max(abs(a - b) for a, b in zip(stored, fresh))
            if worst > 1:
                failures.append("differs from a fresh chime by up to %d; run tools/make_chime.py" % worst)
    for message in failures:
        print("FAIL: %s: %s" % (path, message), file=sys.stderr)
    return 1 if failures else 0


def main(argv):
    default_output = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                  os.pardir, "data", "Sounds", "Chime.wav")
    parser = argparse.ArgumentParser(description="Write the default reminder chime.")
    parser.add_argument("--output", default=os.path.normpath(default_output),
                        help="file to write (%(default)s)")
    parser.add_argument("--check", metavar="PATH",
                        help="fail when PATH is not the chime this script makes")
    args = parser.parse_args(argv)
    if args.check:
        return run_check(args.check)
    write_wav(args.output, to_pcm(render()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
