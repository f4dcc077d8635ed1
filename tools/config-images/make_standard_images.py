#!/usr/bin/env python3
"""Writes the standard Varnix II configuration blocks data/TEXT/VNXIIConfig.316,
.324 and .984: one decimal byte value per line, CR LF.

They are what a box is given when a reconfiguration is forced or its own block
is damaged, before the program's channel table is applied. The default channel
table they describe:

  - Engine RPM (RPM channel 1) on, 1 pulse per revolution, engine RPM filtering
    on (type 65); RPM channels 2..5 off, 1 pulse per revolution, type 1.
  - Every analog, switch and timer channel off; analog channels standard
    analog (type 1).
  - Every rate divisor 2 (100 samples per second).
  - Timer 1 a lap beacon (mode 2, edge 1, 1000, 1400); timer 2 a plain timer
    (mode 1, edge 3, 1000, 100).
  - Bytes 1 and 10..13 of a section and everything after the last analog
    channel are 0 except byte 1 of sections 2..4, which is 80h.

Each section is a quarter of the block and ends with the byte that makes its
8-bit sum 0. Run with --check DIR to compare the files in DIR with what this
script writes (exit 1 on any difference).
"""

import argparse
import pathlib
import sys

SIZES = (316, 324, 984)


def section(size, first):
    s = [0] * size
    s[0] = first
    s[3] = 2          # switch rate divisor
    s[4] = 0x01       # RPM channels on: channel 1
    # timers at 13..24: mode, edge, two 16-bit big-endian values
    s[13:19] = [2, 1, 1000 >> 8, 1000 & 0xFF, 1400 >> 8, 1400 & 0xFF]
    s[19:25] = [1, 3, 1000 >> 8, 1000 & 0xFF, 100 >> 8, 100 & 0xFF]
    for k in range(5):  # RPM channels at 25..39: rate divisor, pulses, type
        s[25 + 3 * k:28 + 3 * k] = [2, 1, 65 if k == 0 else 1]
    analog = min(20, (size - 41) // 2)
    for a in range(analog):  # analog channels from 40: rate divisor, type
        s[40 + 2 * a:42 + 2 * a] = [2, 1]
    s[-1] = (256 - sum(s[:-1]) % 256) % 256
    return s


def image(total):
    size = total // 4
    out = []
    for n in range(4):
        out += section(size, 0 if n == 0 else 0x80)
    return out


def text(total):
    return "".join("%d\r\n" % b for b in image(total)).encode("ascii")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parents[2] / "data" / "TEXT"))
    p.add_argument("--check", metavar="DIR")
    a = p.parse_args()
    if a.check:
        bad = 0
        for n in SIZES:
            f = pathlib.Path(a.check) / ("VNXIIConfig.%d" % n)
            if not f.exists() or f.read_bytes() != text(n):
                print("differs: %s" % f)
                bad += 1
        return 1 if bad else 0
    for n in SIZES:
        (pathlib.Path(a.out) / ("VNXIIConfig.%d" % n)).write_bytes(text(n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
