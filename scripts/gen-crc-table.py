#!/usr/bin/env python3
"""Writes data/crc.dat, the CRC table of the LOOP weather station's packets.

256 entries, one decimal number a line, CR LF line ends: entry i is the
CRC-CCITT (polynomial 0x1021, MSB first) of the byte i, so that a packet's CRC
is built with crc = table[(crc >> 8) ^ byte] ^ ((crc << 8) & 0xFFFF).

Usage: scripts/gen-crc-table.py [output]   (default: data/crc.dat beside this script)
       scripts/gen-crc-table.py --check FILE   exit 1 when FILE differs
"""
import os
import sys


def entry(i):
    crc = i << 8
    for _ in range(8):
        crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else (crc << 1)
    return crc & 0xFFFF


def table_text():
    return "".join(f"{entry(i)}\r\n" for i in range(256))


def main():
    args = sys.argv[1:]
    if args[:1] == ["--check"] and len(args) == 2:
        with open(args[1], "rb") as f:
            same = f.read() == table_text().encode("ascii")
        if not same:
            sys.stderr.write(f"{args[1]} is not the table this script writes\n")
        return 0 if same else 1
    if len(args) > 1 or (args and args[0].startswith("-")):
        sys.stderr.write("usage: scripts/gen-crc-table.py [output] | --check FILE\n")
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args else os.path.join(here, "..", "data", "crc.dat")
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
