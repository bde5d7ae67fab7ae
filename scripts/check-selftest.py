#!/usr/bin/env python3
"""Checks a self-test run: exit status, every line in order, and the files it wrote.
usage: check-selftest.py OUT_DIR STDOUT_FILE EXIT_STATUS"""
import json
import re
import struct
import sys
import zlib
from pathlib import Path

out, stdout_file, status = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
failures = []

def fail(message):
    failures.append(message)

PREFIX = "[selftest] "
try:
    raw = stdout_file.read_text(encoding="utf-8").split("\n")
except (OSError, UnicodeDecodeError) as error:
    fail(f"standard output cannot be read: {error}")
    raw = [""]
if raw[-1] == "":  # the line feed after the last line
    raw.pop()
lines = [line[len(PREFIX):] for line in raw if line.startswith(PREFIX)]
if len(lines) != len(raw):
    fail("standard output holds lines without the prefix")

if status != 0:
    fail(f"exit status {status}")
for line in lines:
    if line.startswith("FALLO"):
        fail(f"failure line: {line}")

STAMP = r"\d{4}-\d{2}-\d{2} a las \d{2}\.\d{2}\.\d{2}"
POINT = r"-?\d+,-?\d+"
INSETS = r"canvas insets L(\d+) R(\d+) T(\d+) B(\d+)"
WINDOW = r"Captura de ventana «.*»: (\d+)x(\d+)"
# Every line the run writes, in order: (exact text or pattern, whether it may repeat).
expected = [
    (r"OCR: .*Hola desde Vantrope.*", False),
    (r"Exportación simple: 1400x900", False),
    # The frame's default padding of 56 points, at pixel scale 2, on every side.
    (r"Exportación embellecida: 1624x1124", False),
    (r"Deshacer: 16 → 15 → 16; recorte → 900x600; tras deshacer → 1400x900", False),
    (r"Portapapeles PNG: true", False),
    (r"Color inicial: #[0-9A-F]{6}", False),
    (rf"Nombres: Vantrope {STAMP}\.png \| Vantrope Safari — Inicio {STAMP}\.png \| Vantrope 2026 {STAMP}\.png", False),
    (r"Configuración: exportada=true grosor=(\d+) \(orig \1\) flecha=\w+", False),
    (r"Abriendo editor…", False),
    (r"Editor abierto", False),
    (r"Flecha con nodos: creada=true curva=true \(medio y=\d+\) punta=760,700 anotaciones=17", False),
    (rf"Deshacer reorientación → punta {POINT}", False),
    (r"Paso con puntero: tipo=true puntero=true punta=1320,300 seleccionado=true", False),
    (r"Puntero reorientado → 1050,300", False),
    (r"Llamada de texto: ancho=\d+ \(antes \d+\) puntero=true punta=820,860", False),
    (r"Imagen insertada: 405x405 → 525x525 seleccionada=true herramienta=select", False),
    (r"Borrador: (\d+) → \d+; deshacer → \1", False),
    (r"Panel de flecha visible: true; seleccionada=false tool=pen", False),
    (r"Permiso de Grabación de pantalla: true", False),
    (r"Ventana propia window-\d+\.png: \d+x\d+", True),
    (r"Ventana propia window-editor\.png: \d+x\d+", False),
    (rf"Paleta Izquierda: {INSETS}", False),
    (rf"Paleta Arriba: {INSETS}", False),
    (rf"Paleta Derecha: {INSETS}", False),
    (rf"Paleta Abajo: {INSETS}", False),
    (r"Captura de pantalla completa: 1920x1080 @1\.0x", False),
    (r"Pantallas congeladas: 2; ventanas detectadas: [1-9]\d*", False),
    (WINDOW, False),
    (r"Superposición area capturada", False),
    (r"Superposición color capturada", False),
]

def accounted(lines):
    """Matches the lines to `expected` in order; returns the match of each expected line that
    is found (None for a missing one). A line left over is a failure."""
    matches, at = [], 0
    for pattern, repeats in expected:
        found = next((i for i in range(at, len(lines)) if re.fullmatch(pattern, lines[i])), None)
        if found is None:
            fail(f"missing, or out of order: {pattern}")
            matches.append(None)
            continue
        for line in lines[at:found]:
            if not line.startswith("FALLO"):  # those have failed already
                fail(f"unexpected line: {line}")
        matches.append(re.fullmatch(pattern, lines[found]))
        at = found + 1
        while repeats and at < len(lines) and re.fullmatch(pattern, lines[at]):
            at += 1
    for line in lines[at:]:
        if not line.startswith("FALLO"):
            fail(f"unexpected line: {line}")
    return matches

matched = dict(zip((pattern for pattern, _ in expected), accounted(lines)))

def insets(edge):
    match = matched[rf"Paleta {edge}: {INSETS}"]
    return tuple(int(n) for n in match.groups()) if match else None

# The canvas keeps 28 left and right, 18 above and 22 below; the palette's edge gets its
# thickness and 14 more. The palette is as thick at the left as at the right, and as at the top
# as at the bottom.
docked = {edge: insets(edge) for edge in ("Izquierda", "Arriba", "Derecha", "Abajo")}
if None not in docked.values():
    left, top = docked["Izquierda"][0], docked["Arriba"][2]
    right, bottom = docked["Derecha"][1], docked["Abajo"][3]
    want = {"Izquierda": (left, 28, 18, 22), "Arriba": (28, 28, top, 22),
            "Derecha": (28, right, 18, 22), "Abajo": (28, 28, 18, bottom)}
    fits = left == right and top - 18 == bottom - 22 and left - 28 > 14 and top - 18 > 14
    for edge, shown in docked.items():
        if shown != want[edge] or not fits:
            fail(f"palette {edge}: insets L{shown[0]} R{shown[1]} T{shown[2]} B{shown[3]} do not fit the palette")

log = out / "selftest.log"
try:
    if log.read_text(encoding="utf-8") != "\n".join(lines):
        fail("selftest.log differs from standard output without the prefix")
except FileNotFoundError:
    fail("selftest.log is missing")
except (OSError, UnicodeDecodeError) as error:
    fail(f"selftest.log cannot be read: {error}")

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

def unfilter(kind, row, previous, step):
    """One row of an 8-bit PNG with its filter undone; `row` and `previous` may be the same
    leading part of their rows, since a filter looks only left and up."""
    if kind == 0:
        return row
    if kind == 2:
        return bytearray((a + b) & 255 for a, b in zip(row, previous))
    for i in range(len(row)):
        left = row[i - step] if i >= step else 0
        up, corner = previous[i], previous[i - step] if i >= step else 0
        if kind == 1:
            row[i] = (row[i] + left) & 255
        elif kind == 3:
            row[i] = (row[i] + (left + up) // 2) & 255
        elif kind == 4:
            guess = left + up - corner
            pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
            row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        else:
            raise ValueError(f"unknown row filter {kind}")
    return row

class Png:
    """A PNG whose chunks and image data decode in full. pixel(x, y) gives "#RRGGBB" for 8-bit
    RGB and RGBA images (None for other kinds); it undoes the filters only of the rows and
    columns up to the pixel, so looking near the top-left corner is cheap."""

    def __init__(self, data):
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("no PNG signature")
        at, header, compressed, kind = 8, None, b"", None
        while kind != b"IEND":
            if at + 12 > len(data):
                raise ValueError("cut short")
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            body, crc = data[at + 8:at + 8 + length], data[at + 8 + length:at + 12 + length]
            if len(crc) != 4:
                raise ValueError("cut short")
            if zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
                raise ValueError(f"bad checksum in {kind.decode('latin-1')}")
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                compressed += body
            at += 12 + length
        if header is None or header[3] not in CHANNELS:
            raise ValueError("no usable header")
        self.width, self.height, depth, colour, _, _, interlaced = header
        self.raw = zlib.decompress(compressed)
        self.stride = (self.width * CHANNELS[colour] * depth + 7) // 8
        if not interlaced and len(self.raw) != self.height * (1 + self.stride):
            raise ValueError("image data of the wrong length")
        self.step = CHANNELS[colour] if depth == 8 and colour in (2, 6) and not interlaced else None
        self.rows, self.span = [], 0

    def pixel(self, x, y):
        if self.step is None:
            return None
        need = (x + 1) * self.step
        if need > self.span:  # wider than decoded so far: decode again from the top
            self.rows, self.span = [], min(self.stride, max(need, 2 * self.span))
        previous = self.rows[-1] if self.rows else bytearray(self.span)
        while len(self.rows) <= y:
            at = len(self.rows) * (1 + self.stride)
            row = bytearray(self.raw[at + 1:at + 1 + self.span])
            previous = unfilter(self.raw[at], row, previous, self.step)
            self.rows.append(previous)
        return "#%02X%02X%02X" % tuple(self.rows[y][x * self.step:x * self.step + 3])

def read_png(name):
    """The PNG, or None with its failure noted."""
    try:
        return Png((out / name).read_bytes())
    except FileNotFoundError:
        fail(f"{name} is missing")
    except (OSError, ValueError, struct.error, zlib.error) as error:
        fail(f"{name} does not decode as a PNG: {error}")
    return None

def size_of(match, groups=(1, 2)):
    return tuple(int(match.group(g)) for g in groups) if match else None

window = size_of(matched[WINDOW])
own = [m for m in (re.fullmatch(r"Ventana propia (window-\S+\.png): (\d+)x(\d+)", line) for line in lines) if m]
sizes = {  # None: any size
    "sample.png": (1400, 900), "export-plain.png": (1400, 900), "export-beautify.png": (1624, 1124),
    "callouts.png": (1400, 900), "steps.png": (1400, 900), "sketch.png": (1400, 900),
    "capture-full.png": (1920, 1080), "capture-window.png": window,
    "overlay-area.png": (1920, 1080), "overlay-color.png": (1920, 1080), "ajustes.png": (580, 760),
    "color-chooser.png": None,
}
sizes.update({m.group(1): size_of(m, (2, 3)) for m in own})  # the captures are at scale 1
editor = sizes.get("window-editor.png")
sizes.update({f"editor-{edge}.png": editor for edge in ("left", "top", "right", "bottom")})
images = {}
for name, size in sizes.items():
    image = read_png(name)
    if image is None:
        continue
    images[name] = image
    if size and (image.width, image.height) != size:
        fail(f"{name} is {image.width}x{image.height}, not {size[0]}x{size[1]}")
        del images[name]

def look(name, checks):
    """Each check is (x, y, wanted, what): wanted a colour, or a test of the colour."""
    if name not in images:
        return
    for x, y, wanted, what in checks:
        colour = images[name].pixel(x, y)
        if not (wanted(colour) if callable(wanted) else colour == wanted):
            fail(f"{name} at {x},{y} is {colour}: {what}")

def uniform(name, width, height):
    """Whether the top-left width x height of the image has one colour (a blank capture)."""
    if name in images:
        image = images[name]
        grid = {image.pixel(x, y) for y in range(0, min(height, image.height), 7)
                for x in range(0, min(width, image.width), 7)}
        if len(grid) < 2:
            fail(f"{name} is blank: one colour, {grid.pop()}")

def dark(colour):
    return all(int(colour[i:i + 2], 16) < 110 for i in (1, 3, 5))

def dimmed(colour):
    return all(int(colour[i:i + 2], 16) < 0xE0 for i in (1, 3, 5))

SAMPLE = "#F7F7FA"
look("sample.png", [(10, 10, "#E6E8F0", "the band"), (10, 850, SAMPLE, "the page"),
                    (250, 600, "#3A86FF", "the first box"), (680, 570, "#2BD67B", "the second box"),
                    (1100, 570, "#FF9F1C", "the third box"),
                    (81, 421, SAMPLE, "the page beside the first box's corner")])
# The frame's padding is 112 pixels: inside it the plain export, around it the background.
if "export-plain.png" in images:
    plain = images["export-plain.png"]
    look("export-beautify.png", [(x + 112, y + 112, plain.pixel(x, y), "not the plain export 112 further in")
                                 for x, y in ((10, 10), (60, 120), (300, 380))]
         + [(4, 4, lambda c: c != plain.pixel(4, 4), "the same as the plain export: no frame")])
if window and window[0] <= 200:
    fail(f"the captured window is {window[0]} wide, not wider than 200")
for name in ["capture-full.png", "capture-window.png", "window-editor.png"] + [m.group(1) for m in own]:
    uniform(name, 480, 270)
for edge in ("left", "top", "right", "bottom"):
    uniform(f"editor-{edge}.png", 480, 270)
# The overlays show the sample on the 1920-wide screen, 1400 pixels of it per 1920 points:
# (100, 470) and (200, 470) show its page. The selection, from 0.08 w, 0.2 h to 0.58 w, 0.45 h,
# is clear and the rest dimmed; the colour mode dims nothing and shows its loupe at the
# pointer (1113.6, 486): a box 22 further on each way, 121 wide, then 8 below it the readout.
look("overlay-area.png", [(200, 470, SAMPLE, "the selection does not show the sample"),
                          (100, 470, dimmed, "the sample outside the selection is not dimmed")])
look("overlay-color.png", [(100, 470, SAMPLE, "the sample does not show"),
                           (1135 + 40, 486 + 22 + 121 + 8 + 3, dark, "the loupe's readout is not at the pointer")])

try:
    config = json.loads((out / "configuracion.json").read_text(encoding="utf-8"))
    if config.get("app") != "Vantrope":
        fail("configuracion.json: app is not Vantrope")
except (OSError, ValueError, AttributeError) as error:
    fail(f"configuracion.json: {error}")

if failures:
    print("self-test check failed:", file=sys.stderr)
    for failure in failures:
        print("  " + failure, file=sys.stderr)
    print("--- its lines:", file=sys.stderr)
    for line in lines:
        print("  " + line, file=sys.stderr)
    sys.exit(1)
