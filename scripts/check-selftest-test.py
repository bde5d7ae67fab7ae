#!/usr/bin/env python3
"""Proves that check-selftest.py rejects each fault it looks for: runs it on copies of a passed
self-test run, each doctored to show one fault, and fails unless every copy is refused with its
own reason (and without a traceback).
usage: check-selftest-test.py RUN_DIR (the folder selftest.sh wrote: out/ and stdout)"""
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

run = Path(sys.argv[1])
checker = Path(__file__).with_name("check-selftest.py")

def flat_png(path, width, height, rgb):
    """Writes a PNG of one colour."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = (b"\0" + bytes(rgb) * width) * height
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))

def edit_lines(copy, old, *new):
    """Puts the lines `new` in place of the first line that starts with `old`, in standard
    output and in the log alike."""
    for path, prefix in ((copy / "stdout", "[selftest] "), (copy / "out" / "selftest.log", "")):
        lines = path.read_text(encoding="utf-8").split("\n")
        at = next(i for i, line in enumerate(lines) if line.startswith(prefix + old))
        lines[at:at + 1] = [prefix + line for line in new]
        path.write_text("\n".join(lines), encoding="utf-8")

def window_line(copy):
    return next(line for line in (copy / "out" / "selftest.log").read_text(encoding="utf-8").split("\n")
                if line.startswith("Captura de ventana «"))

# Each fault: what it does to a copy of the run, and what the refusal must say.
faults = {
    "black overlay": (lambda c: flat_png(c / "out" / "overlay-area.png", 1920, 1080, (0, 0, 0)),
                      "overlay-area.png at 200,470 is #000000"),
    "blank screen capture": (lambda c: flat_png(c / "out" / "capture-full.png", 1920, 1080, (40, 40, 40)),
                             "capture-full.png is blank"),
    "1x1 window capture": (lambda c: flat_png(c / "out" / "capture-window.png", 1, 1, (255, 255, 255)),
                           "capture-window.png is 1x1"),
    "1x1 window, in the line too": (
        lambda c: (flat_png(c / "out" / "capture-window.png", 1, 1, (255, 255, 255)),
                   edit_lines(c, "Captura de ventana «", window_line(c).rsplit(": ", 1)[0] + ": 1x1")),
        "not wider than 200"),
    "odd palette insets": (lambda c: edit_lines(c, "Paleta Derecha:", "Paleta Derecha: canvas insets L27 R140 T18 B22"),
                           "palette Derecha: insets L27"),
    "beautified export is the plain one": (
        lambda c: shutil.copy(c / "out" / "export-plain.png", c / "out" / "export-beautify.png"),
        "export-beautify.png is 1400x900"),
    "an extra line": (lambda c: edit_lines(c, "Editor abierto", "Editor abierto", "Otra cosa"),
                      "unexpected line: Otra cosa"),
    "PNG cut 2 bytes short": (
        lambda c: (c / "out" / "sample.png").write_bytes((c / "out" / "sample.png").read_bytes()[:-2]),
        "sample.png does not decode as a PNG"),
}

failures = []
with tempfile.TemporaryDirectory() as scratch:
    checks = {}
    for i, (fault, (doctor, _)) in enumerate(faults.items()):
        copy = Path(scratch) / str(i)
        shutil.copytree(run / "out", copy / "out")
        shutil.copy(run / "stdout", copy / "stdout")
        doctor(copy)
        checks[fault] = subprocess.Popen([sys.executable, checker, copy / "out", copy / "stdout", "0"],
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    for fault, check in checks.items():
        _, errors = check.communicate()
        reason = faults[fault][1]
        if check.returncode != 1 or reason not in errors or "Traceback" in errors:
            failures.append(f"{fault}: exit {check.returncode}, wanted 1 with «{reason}»:\n{errors}")

if failures:
    print("the self-test check let a fault through:", file=sys.stderr)
    for failure in failures:
        print("  " + failure, file=sys.stderr)
    sys.exit(1)
print("self-test check: refuses each doctored run")
