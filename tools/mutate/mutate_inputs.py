#!/usr/bin/env python3
"""Damaged copies of the example tests through every reading command of varnix.

Each case copies one example test (.CFG, .DAT, .LAP) into its own folder,
damages one of the three files and runs one command on it with a timeout:

  mutations   truncation, byte flips (anywhere or in the header), header fields
              set to extremes, timer values set to impossible times, .LAP
              numbers set to impossible values, random bytes, and a file
              swapped with the same file of another example test
  commands    info, header, channels, dump, laps, laps --json,
              laps --redetermine, series (a lap, all data), noise --check,
              noise --edit, graph --png

Every run is classified as one of
  hang        still running at the timeout
  crash       ended by a signal, or a sanitizer report on stderr
  exit 0      success
  exit 1      failure reported as exactly one stderr line starting "varnix: "
  other       any other exit code, or a failure that printed no line, several
              lines or a line without the prefix

A wrong output is an exit 0 on an input that this script's own reading of the
formats knows to be damaged in a way that matters to that command (a second
implementation of the rules, written from the file layouts, not from the
program's code):

  .DAT matters to header, dump, laps, series, graph, noise, and to channels
       (which must then say "Data file:   damaged"). It is damaged when
       - the Product text (first 15 bytes) lacks "Var-nix";
       - the file ends inside the header its Product text names (1634 or 102 bytes);
       - second generation: a slot's sample count is negative; a recorded slot
         (position not 0) whose samples the loaders would read starts before
         byte 1635 or runs past the end of the file (the group's first count is
         used for every slot of the group, a slot's own when that is 0); a
         timer's count is negative or its values start before 1635 or run past
         the end; two slots or timers share a byte; the first recorded group
         has no sample rate (Clock / Freq + 0.5 below 1); a timer value is not
         a number, negative, smaller than the one before it, or more than 2 s
         after the end of the longest channel;
       - first generation: Channels outside 1..4, EngPts negative, FreqHz1 not
         positive while there are samples, AxlePts or WheelPts outside
         0..EngPts, DataStartByteCh1 below 103, or a file size other than
         DataStartByteCh1 - 1 + 2 * Channels * EngPts.
  .LAP matters to laps (not --redetermine), series and graph. It is damaged
       when it is not a count (a whole number 0..32767) followed by exactly
       that many runs of two times and, per pair (one, or Channels for the
       first generation), two whole sample numbers; or, against a sound .DAT,
       when a run lasts less than 0 s, starts before -4 s, lasts or ends more
       than 2 s after the recording, has first > last, or a first pair outside
       0..samples (other pairs outside 0..pairs * samples).
  .CFG damage has no rule here: its reader keeps defaults for what it cannot
       read, so a damaged .CFG counts only for hangs, crashes and "other".

Commands that write (laps --redetermine, noise --edit) must also leave all
three files byte for byte as they were whenever they fail, and write nothing
when the .DAT is damaged; a change anyway counts as a wrong output.

Exit status: 0 when there was no hang, crash, "other" or wrong output, else 1.
"""

import argparse
import math
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import concurrent.futures as futures

SANITIZER_MARKS = (b"AddressSanitizer", b"LeakSanitizer", b"UndefinedBehaviorSanitizer", b"runtime error:")
TIMER_SLACK = 2.0

# ---- Reading the formats (the script's own rules) ----


def i16(b, at):
    return struct.unpack_from("<h", b, at)[0]


def i32(b, at):
    return struct.unpack_from("<i", b, at)[0]


def family_of(product):
    if b"Var-nix" not in product:
        return None
    for mark in (b"v21.", b"v22.", b"v2."):
        if mark in product:
            return 2
    at = product.find(b"v", product.find(b"Var-nix") + 7)
    if at >= 0:
        digits = b""
        i = at + 1
        while i < len(product) and product[i:i + 1].isdigit():
            digits += product[i:i + 1]
            i += 1
        if digits and i < len(product) and product[i:i + 1] == b"." and int(digits) >= 2:
            return 2
    return 1


def slots(b, at, n):
    col = 4 * n
    return [dict(strt=i32(b, at + 4 * k), freq=i32(b, at + col + 4 * k), clock=i32(b, at + 2 * col + 4 * k),
                 pts=i32(b, at + 3 * col + 4 * k)) for k in range(n)]


def rate(s):
    if s["freq"] <= 0 or s["clock"] <= 0:
        return 0
    return int(math.floor(s["clock"] / s["freq"] + 0.5))


def dat_facts(b):
    """(problem or None, samples, seconds, pairs) of .DAT bytes."""
    fam = family_of(b[:15])
    if fam is None:
        return "product", 0, 0, 1
    size = len(b)
    if fam == 2:
        if size < 1634:
            return "short header", 0, 0, 1
        rpm, analog = slots(b, 48, 10), slots(b, 250, 50)
        owned = []
        for group in (rpm, analog):
            first = group[0]["pts"]
            if first < 0:
                return "negative count", 0, 0, 1
            for s in group:
                if s["strt"] == 0:
                    continue
                if s["pts"] < 0:
                    return "negative count", 0, 0, 1
                used = first if first > 0 else s["pts"]
                read = max(used, s["pts"])
                if read > 0:
                    if s["strt"] < 1635:
                        return "slot before data", 0, 0, 1
                    if s["strt"] - 1 + 2 * read > size:
                        return "slot past end", 0, 0, 1
                if s["pts"] > 0:
                    owned.append((s["strt"], s["strt"] + 2 * s["pts"]))
        timers = []
        for t in range(10):
            strt, count = i32(b, 1454 + 4 * t), i32(b, 1494 + 4 * t)
            if strt == 0:
                continue
            if count < 0:
                return "negative timer count", 0, 0, 1
            if count > 0:
                if strt < 1635:
                    return "timer before data", 0, 0, 1
                if strt - 1 + 4 * count > size:
                    return "timer past end", 0, 0, 1
                owned.append((strt, strt + 4 * count))
                timers.append((strt, count))
        for group in (rpm, analog):
            if group[0]["strt"] != 0 and group[0]["pts"] > 0:
                if rate(group[0]) <= 0:
                    return "no rate", 0, 0, 1
                break
        owned.sort()
        for k in range(1, len(owned)):
            if owned[k][0] < owned[k - 1][1]:
                return "overlap", 0, 0, 1
        seconds = 0.0
        for s in rpm + analog:
            if s["strt"] != 0 and s["pts"] > 0 and rate(s) > 0:
                seconds = max(seconds, s["pts"] / rate(s))
        for strt, count in timers:
            before = 0.0
            for k in range(count):
                v = struct.unpack_from("<f", b, strt - 1 + 4 * k)[0]
                if not math.isfinite(v) or v < 0 or v < before or (seconds > 0 and v > seconds + TIMER_SLACK):
                    return "timer value", 0, 0, 1
                before = v

        def count_of(group):
            n = max([s["pts"] for s in group if s["strt"] != 0] + [0])
            return group[0]["pts"] if group[0]["strt"] != 0 and group[0]["pts"] > 0 else n

        samples = max(count_of(rpm), count_of(analog))
        r = rate(rpm[0]) if rate(rpm[0]) > 0 else rate(analog[0])
        return None, samples, (samples / r if r > 0 else 0), 1
    if size < 102:
        return "short header", 0, 0, 1
    channels, freq1 = i16(b, 45), i16(b, 47)
    start, eng, axle, wheel = i32(b, 65), i32(b, 69), i32(b, 73), i32(b, 77)
    if not 1 <= channels <= 4 or eng < 0 or (eng > 0 and freq1 <= 0):
        return "first-generation counts", 0, 0, 1
    if not 0 <= axle <= eng or not 0 <= wheel <= eng or start < 103:
        return "first-generation fields", 0, 0, 1
    if size != start - 1 + 2 * channels * eng:
        return "first-generation size", 0, 0, 1
    return None, eng, (eng / freq1 if freq1 > 0 else 0), channels


def number(field):
    text = field.replace("D", "E").replace("d", "e")
    if text.startswith("+"):
        text = text[1:]
    if not text or text.lower() in ("inf", "infinity", "nan") or text.lstrip("-").lower().startswith(("inf", "nan")):
        return None
    if any(c not in "0123456789.eE+-" for c in text):
        return None
    try:
        v = float(text)
    except ValueError:
        return None
    return v if math.isfinite(v) else None


def lap_problem(text, dat):
    """None when the .LAP bytes are sound for this .DAT's facts (problem, samples, seconds, pairs)."""
    fields = [f for f in text.replace(b",", b" ").replace(b"\t", b" ").replace(b"\r", b" ").replace(b"\n", b" ").split(b" ") if f]
    try:
        fields = [f.decode("ascii") for f in fields]
    except UnicodeDecodeError:
        return "not text"
    if not fields:
        return "empty"
    count = number(fields[0])
    if count is None or count != int(count) or not 0 <= count <= 32767:
        return "count"
    pairs = dat[3] if dat[0] is None else 1
    per = 2 + 2 * pairs
    if len(fields) != 1 + int(count) * per:
        return "field count"
    samples, seconds = dat[1], dat[2]
    for r in range(int(count)):
        f = fields[1 + r * per:1 + (r + 1) * per]
        start, end = number(f[0]), number(f[1])
        if start is None or end is None:
            return "time"
        ints = [number(x) for x in f[2:]]
        if any(v is None or v != int(v) or not -2**31 <= v < 2**31 for v in ints):
            return "sample number"
        if dat[0] is not None:
            continue
        d = end - start
        if d < 0 or start < -2 - TIMER_SLACK:
            return "duration"
        if seconds > 0 and (d > seconds + TIMER_SLACK or end > seconds + TIMER_SLACK):
            return "duration"
        for k in range(pairs):
            first, last = ints[2 * k], ints[2 * k + 1]
            high = samples if k == 0 else samples * pairs
            if first > last or first < 0 or last > high:
                return "samples"
    return None


# ---- Damaging the files ----

DAT2_FIELDS = [48 + 4 * k for k in range(10)] + [88, 128, 168, 172] + [250 + 4 * k for k in range(21)] + \
    [450, 650, 850, 854] + [1454, 1458, 1494, 1498]
DAT1_FIELDS = [(43, 2), (45, 2), (47, 2), (49, 2), (51, 2), (65, 4), (69, 4), (73, 4), (77, 4)]
EXTREMES = [0, 1, -1, 2, 100, 1634, 1635, 1636, 65536, 0x7FFF, -0x8000, 0x7FFFFFFF, -0x80000000, 0x10000]


def put(b, at, width, v):
    fmt = "<h" if width == 2 else "<i"
    lo, hi = (-2**15, 2**15 - 1) if width == 2 else (-2**31, 2**31 - 1)
    v = max(lo, min(hi, v))
    if at + width <= len(b):
        struct.pack_into(fmt, b, at, v)


def damage_dat(rng, b, others):
    kind = rng.choice(["truncate", "flip", "header-flip", "field", "field", "timer", "random", "swap", "product"])
    fam = family_of(bytes(b[:15]))
    if kind == "truncate":
        cut = rng.choice([rng.randrange(0, 1700), rng.randrange(0, len(b)), len(b) - rng.randrange(1, 64)])
        return kind, b[:max(cut, 0)]
    if kind == "flip":
        for _ in range(rng.randint(1, 8)):
            at = rng.randrange(len(b))
            b[at] ^= 1 << rng.randrange(8)
        return kind, b
    if kind == "header-flip":
        for _ in range(rng.randint(1, 3)):
            at = rng.randrange(min(len(b), 1634 if fam == 2 else 102))
            b[at] = rng.randrange(256)
        return kind, b
    if kind == "field":
        extremes = EXTREMES + [len(b), len(b) + 1, len(b) // 2, rng.randrange(1, len(b) + 1)]
        if fam == 2:
            put(b, rng.choice(DAT2_FIELDS), 4, rng.choice(extremes))
        else:
            at, width = rng.choice(DAT1_FIELDS)
            put(b, at, width, rng.choice(extremes))
        return kind, b
    if kind == "timer" and fam == 2 and len(b) >= 1634:
        strt, count = i32(b, 1454), i32(b, 1494)
        if strt > 0 and count > 0 and strt - 1 + 4 * count <= len(b):
            k = rng.randrange(count)
            v = rng.choice([float("nan"), float("inf"), -1.0, 2.4e27, 0.0, 1e9, 0.001])
            struct.pack_into("<f", b, strt - 1 + 4 * k, v)
            return kind, b
        put(b, 1454, 4, rng.choice([65536, 1635, 100, len(b) - 8]))
        return "timer-start", b
    if kind == "random":
        return kind, bytearray(rng.getrandbits(8) for _ in range(rng.choice([0, 50, 500, 1700, 4000])))
    if kind == "swap" and others:
        return kind, bytearray(rng.choice(others))
    text = rng.choice([b"Other thing    ", b"Var-nix v1.1   ", b"Var-nix v2.38  ", b"var-nix v2.38  "])
    b[0:15] = text[:15]
    return "product", b


def damage_lap(rng, b, others):
    kind = rng.choice(["truncate", "flip", "number", "number", "number", "random", "swap", "extra"])
    if kind == "truncate":
        return kind, b[:rng.randrange(0, max(len(b), 1))]
    if kind == "flip":
        for _ in range(rng.randint(1, 4)):
            if b:
                b[rng.randrange(len(b))] = rng.randrange(256)
        return kind, b
    if kind == "random":
        return kind, bytearray(rng.getrandbits(8) for _ in range(rng.choice([0, 8, 64, 400])))
    if kind == "swap" and others:
        return kind, bytearray(rng.choice(others))
    if kind == "extra":
        return kind, b + rng.choice([b" 7 ", b" 1 , 2 \r\n", b"x\r\n"])
    fields = b.replace(b"\r\n", b" \n ").split(b" ")
    spots = [k for k, f in enumerate(fields) if f.strip(b",\n")]
    if not spots:
        return kind, b
    k = rng.choice(spots)
    fields[k] = rng.choice([b"-5", b"0", b"99999", b"1.5", b"-1E+09", b"2.4E+27", b"abc", b"1e999",
                            b"2147483648", str(rng.randrange(-10, 10**7)).encode()])
    return "lap-number", bytearray(b" ".join(fields).replace(b" \n ", b"\r\n"))


def damage_cfg(rng, b, others):
    kind = rng.choice(["truncate", "flip", "random", "swap"])
    if kind == "truncate":
        return kind, b[:rng.randrange(0, max(len(b), 1))]
    if kind == "flip":
        for _ in range(rng.randint(1, 16)):
            b[rng.randrange(len(b))] = rng.randrange(256)
        return kind, b
    if kind == "random":
        return kind, bytearray(rng.getrandbits(8) for _ in range(rng.choice([0, 100, 3000])))
    if others:
        return kind, bytearray(rng.choice(others))
    return "truncate", b[:len(b) // 2]


# ---- Running ----

COMMANDS = {
    "info": (["info", "{cfg}"], ()),
    "header": (["header", "{cfg}"], ("dat",)),
    "channels": (["channels", "{cfg}"], ()),
    "dump": (["dump", "{cfg}", "--row", "{row}", "--raw"], ("dat",)),
    "laps": (["laps", "{cfg}"], ("dat", "lap")),
    "laps-json": (["laps", "{cfg}", "--json"], ("dat", "lap")),
    "redetermine": (["laps", "{cfg}", "--redetermine", "--lap-time", "60"], ("dat",)),
    "series": (["series", "{cfg}", "--type", "1", "--lap", "2"], ("dat", "lap")),
    "series-all": (["series", "{cfg}", "--type", "1", "--lap", "all", "--json"], ("dat", "lap")),
    "noise": (["noise", "{cfg}", "--check"], ("dat",)),
    "noise-edit": (["noise", "{cfg}", "--edit"], ("dat",)),
    "graph": (["graph", "{cfg}", "--type", "1", "--lap", "1", "--size", "320x200", "--png", "{png}"], ("dat", "lap")),
}
WRITERS = ("redetermine", "noise-edit")


def load_examples(folder, only):
    tests = {}
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext.upper() != ".CFG" or (only and stem not in only):
            continue
        files = {}
        for e in (".CFG", ".DAT", ".LAP"):
            with open(os.path.join(folder, stem + e), "rb") as f:
                files[e] = f.read()
        tests[stem] = files
    if not tests:
        sys.exit("mutate_inputs: no example tests in " + folder)
    return tests


def make_case(n, rng, tests):
    names = sorted(tests)
    name = rng.choice(names)
    files = {e: bytearray(v) for e, v in tests[name].items()}
    target = rng.choice([".DAT", ".DAT", ".DAT", ".LAP", ".LAP", ".CFG"])
    others = [tests[o][target] for o in names if o != name]
    damage = {".DAT": damage_dat, ".LAP": damage_lap, ".CFG": damage_cfg}[target]
    kind, files[target] = damage(rng, files[target], others)
    command = list(COMMANDS)[n % len(COMMANDS)]
    return dict(n=n, test=name, target=target, kind=kind, command=command, row=rng.choice([1, 1, 2, 6, 30]),
                files={e: bytes(v) for e, v in files.items()})


def run_case(case, varnix, work, timeout):
    folder = os.path.join(work, "case%05d" % case["n"])
    os.makedirs(os.path.join(folder, "prog"), exist_ok=True)
    for e, data in case["files"].items():
        with open(os.path.join(folder, "T" + e), "wb") as f:
            f.write(data)
    words, _ = COMMANDS[case["command"]]
    args = [w.format(cfg=os.path.join(folder, "T.CFG"), row=case["row"], png=os.path.join(folder, "g.png"))
            for w in words]
    args += ["--program-folder", os.path.join(folder, "prog")]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0:abort_on_error=0")
    proc = subprocess.Popen([varnix] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                            start_new_session=True)
    try:
        out, err = proc.communicate(timeout=timeout)
        code = proc.returncode
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, err = proc.communicate()
        code = None
    after = {}
    for e in (".CFG", ".DAT", ".LAP"):
        try:
            with open(os.path.join(folder, "T" + e), "rb") as f:
                after[e] = f.read()
        except OSError:
            after[e] = None
    return dict(code=code, out=out, err=err, after=after, folder=folder)


def classify(case, run):
    err = run["err"]
    if run["code"] is None:
        return "hang"
    if run["code"] < 0 or any(m in err for m in SANITIZER_MARKS):
        return "crash"
    if run["code"] == 0:
        return "exit 0"
    lines = err.decode("utf-8", "replace").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if run["code"] == 1 and len(lines) == 1 and lines[0].startswith("varnix: "):
        return "exit 1"
    return "other"


def wrong_output(case, run, cls):
    """Why this run's result is wrong, or None."""
    dat = dat_facts(case["files"][".DAT"])
    lap = lap_problem(case["files"][".LAP"], dat)
    _, needs = COMMANDS[case["command"]]
    command = case["command"]
    if command in WRITERS:
        changed = [e for e in (".CFG", ".DAT", ".LAP") if run["after"][e] != case["files"][e]]
        if cls != "exit 0" and changed:
            return "failed but changed " + ",".join(changed)
        if dat[0] is not None and changed:
            return "wrote %s from a damaged .DAT (%s)" % (",".join(changed), dat[0])
    if cls != "exit 0":
        return None
    if command == "channels" and dat[0] is not None and b"Data file:   damaged" not in run["out"]:
        return "channels showed a damaged .DAT (%s) as usable" % dat[0]
    if "dat" in needs and dat[0] is not None:
        return "exit 0 on a damaged .DAT (%s)" % dat[0]
    if "lap" in needs and lap is not None:
        return "exit 0 on a damaged .LAP (%s)" % lap
    return None


def sound_refused(case, cls):
    """A failure on a .DAT or .LAP mutation the rules call sound (for the figures only)."""
    if cls != "exit 1" or case["target"] == ".CFG":
        return False
    dat = dat_facts(case["files"][".DAT"])
    return dat[0] is None and lap_problem(case["files"][".LAP"], dat) is None


def one_case(n, args, tests, work):
    """Makes, runs and judges case n; only the verdict is kept."""
    case = make_case(n, random.Random(args.seed * 1000003 + n), tests)
    run = run_case(case, args.varnix, work, args.timeout)
    cls = classify(case, run)
    why = wrong_output(case, run, cls)
    label = "case %d: %s %s of %s, %s" % (n, case["kind"], case["target"], case["test"], case["command"])
    detail = None
    if cls in ("hang", "crash", "other"):
        detail = "%s: %s, exit %s: %s" % (label, cls, run["code"], run["err"].decode("utf-8", "replace").strip()[:300])
    if args.keep and (why or detail):
        shutil.copytree(run["folder"], os.path.join(args.keep, os.path.basename(run["folder"])), dirs_exist_ok=True)
    shutil.rmtree(run["folder"], ignore_errors=True)
    refused = sound_refused(case, cls)
    if refused:
        refused = "%s: %s" % (label, run["err"].decode("utf-8", "replace").strip()[:300])
    return dict(command=case["command"], cls=cls, wrong=(label + ": " + why) if why else None, detail=detail,
                refused=refused)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--varnix", required=True)
    p.add_argument("--examples", required=True, help="folder of example tests (.CFG, .DAT, .LAP)")
    p.add_argument("--tests", default="", help="comma-separated names of the examples to use (default all)")
    p.add_argument("--cases", type=int, default=3000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--timeout", type=float, default=30)
    p.add_argument("--jobs", type=int, default=2)
    p.add_argument("--keep", help="copy the folders of failing cases here")
    args = p.parse_args()

    only = set(t for t in args.tests.split(",") if t)
    tests = load_examples(args.examples, only)
    counts = {k: 0 for k in ("hang", "crash", "exit 0", "exit 1", "other")}
    wrong, bad, refused = [], [], []
    per_command = {}
    with tempfile.TemporaryDirectory(prefix="vnx-mutate-") as work:
        with futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for v in pool.map(lambda n: one_case(n, args, tests, work), range(args.cases)):
                counts[v["cls"]] += 1
                per_command.setdefault(v["command"], {}).setdefault(v["cls"], 0)
                per_command[v["command"]][v["cls"]] += 1
                if v["wrong"]:
                    wrong.append(v["wrong"])
                if v["detail"]:
                    bad.append(v["detail"])
                if v["refused"]:
                    refused.append(v["refused"])

    print("cases: %d (examples: %s; seed %d)" % (args.cases, ", ".join(sorted(tests)), args.seed))
    print("  " + ", ".join("%s: %d" % (k, v) for k, v in counts.items()))
    print("  wrong outputs: %d" % len(wrong))
    print("  sound .DAT/.LAP mutations refused (not a fault, for the record): %d" % len(refused))
    for command, c in sorted(per_command.items()):
        print("  %-12s %s" % (command, ", ".join("%s %d" % (k, v) for k, v in sorted(c.items()))))
    for line in bad[:40] + wrong[:40]:
        print(line)
    for line in refused[:10]:
        print("refused: " + line)
    return 0 if not wrong and not bad else 1


if __name__ == "__main__":
    sys.exit(main())
