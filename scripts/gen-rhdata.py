#!/usr/bin/env python3
"""Writes data/CALC/RHDATA.CLC, the psychrometer table of the humidity menus.

Relative humidity in percent for dry-bulb temperatures 0, 5, ... 40 degC (rows)
and wet-bulb depressions 0, 1, 2, 3, 4, 6, ... 20 degC (columns), 13 numbers a
row, comma separated, CR LF line ends.

Formula: the psychrometer equation of the WMO Guide to Instruments and Methods
of Observation (WMO-No. 8, Annex 4.B), for a ventilated (Assmann) psychrometer
with the wet bulb not iced:
    e = ew(tw) - 6.53e-4 * (1 + 0.000944 * tw) * p * (t - tw)
with saturation vapour pressure over water from the same Guide's Magnus form
    ew(t) = 6.112 * exp(17.62 * t / (243.12 + t))   (hPa, t in degC)
and p = 1013.25 hPa (sea level). RH = 100 * e / ew(t), never below 0.

Usage: scripts/gen-rhdata.py [output]   (default: data/CALC/RHDATA.CLC beside this script)
"""
import math
import os
import sys

PRESSURE_HPA = 1013.25


def saturation(t):
    return 6.112 * math.exp(17.62 * t / (243.12 + t))


def relative_humidity(dry, depression):
    wet = dry - depression
    e = saturation(wet) - 6.53e-4 * (1 + 0.000944 * wet) * PRESSURE_HPA * depression
    return max(0.0, 100.0 * e / saturation(dry))


def depressions():
    return [0, 1, 2, 3] + [2 * (i - 2) for i in range(4, 13)]


def table_text():
    rows = []
    for j in range(9):
        dry = 5 * j
        rows.append(", ".join(f"{relative_humidity(dry, d):.1f}" for d in depressions()))
    return "\r\n".join(rows) + "\r\n"


def main():
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith("-")):
        sys.stderr.write("usage: scripts/gen-rhdata.py [output]\n")
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "CALC", "RHDATA.CLC")
    # Written beside the target and renamed over it, so a failed run leaves the old table.
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(table_text().encode("ascii"))
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
