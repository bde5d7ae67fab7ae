#!/usr/bin/env python3
"""Checks a self-test run: exit status, its lines in order, and the files it wrote.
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
raw = stdout_file.read_text(encoding="utf-8").split("\n")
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
# Every line the run must write, in order: exact texts or patterns.
expected = [
    ("re", r"OCR: .*Hola desde Vantrope.*"),
    ("re", r"Exportación simple: 1400x900"),
    ("re", r"Exportación embellecida: \d+x\d+"),
    ("eq", "Deshacer: 16 → 15 → 16; recorte → 900x600; tras deshacer → 1400x900"),
    ("eq", "Portapapeles PNG: true"),
    ("re", r"Color inicial: #[0-9A-F]{6}"),
    ("re", rf"Nombres: Vantrope {STAMP}\.png \| Vantrope Safari — Inicio {STAMP}\.png \| Vantrope 2026 {STAMP}\.png"),
    ("re", r"Configuración: exportada=true grosor=(\d+) \(orig \1\) flecha=\w+"),
    ("eq", "Abriendo editor…"),
    ("eq", "Editor abierto"),
    ("re", rf"Flecha con nodos: creada=true curva=true \(medio y=\d+\) punta=760,700 anotaciones=17"),
    ("re", rf"Deshacer reorientación → punta {POINT}"),
    ("re", r"Paso con puntero: tipo=true puntero=true punta=1320,300 seleccionado=true"),
    ("eq", "Puntero reorientado → 1050,300"),
    ("re", r"Llamada de texto: ancho=\d+ \(antes \d+\) puntero=true punta=820,860"),
    ("eq", "Imagen insertada: 405x405 → 525x525 seleccionada=true herramienta=select"),
    ("re", r"Borrador: (\d+) → \d+; deshacer → \1"),
    ("eq", "Panel de flecha visible: true; seleccionada=false tool=pen"),
    ("eq", "Permiso de Grabación de pantalla: true"),
    ("re", r"Ventana propia window-\d+\.png: \d+x\d+"),
    ("re", r"Ventana propia window-editor\.png: \d+x\d+"),
    ("re", r"Paleta Izquierda: canvas insets L\d+ R\d+ T\d+ B\d+"),
    ("re", r"Paleta Arriba: canvas insets L\d+ R\d+ T\d+ B\d+"),
    ("re", r"Paleta Derecha: canvas insets L\d+ R\d+ T\d+ B\d+"),
    ("re", r"Paleta Abajo: canvas insets L\d+ R\d+ T\d+ B\d+"),
    ("eq", "Captura de pantalla completa: 1920x1080 @1.0x"),
    ("re", r"Pantallas congeladas: 2; ventanas detectadas: [1-9]\d*"),
    ("re", r"Captura de ventana «.*»: \d+x\d+"),
    ("eq", "Superposición area capturada"),
    ("eq", "Superposición color capturada"),
]
position = 0
for kind, want in expected:
    found = None
    for i in range(position, len(lines)):
        if (kind == "eq" and lines[i] == want) or (kind == "re" and re.fullmatch(want, lines[i])):
            found = i
            break
    if found is None:
        fail(f"missing, or out of order: {want}")
    else:
        position = found + 1

log = out / "selftest.log"
if not log.exists():
    fail("selftest.log is missing")
elif log.read_text(encoding="utf-8") != "\n".join(lines):
    fail("selftest.log differs from standard output without the prefix")

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

def unfilter(data, width, height, stride, step):
    """The rows of an 8-bit, non-interlaced PNG, with the filters undone."""
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = data[at], bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(row)
        previous = row
    return rows

def read_png(path):
    """(width, height, pixel) of a PNG whose image data decodes in full; None otherwise.
    pixel(x, y) gives "#RRGGBB" for 8-bit RGB and RGBA images, None for other kinds."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, header, compressed = 8, None, b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or zlib.crc32(kind + body) != struct.unpack(">I", data[at + 8 + length:at + 12 + length] or b"\0\0\0\0")[0]:
            return None
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None or kind != b"IEND" or header[3] not in CHANNELS:
        return None
    width, height, depth, colour, _, _, interlaced = header
    try:
        raw = zlib.decompress(compressed)
    except zlib.error:
        return None
    stride = (width * CHANNELS[colour] * depth + 7) // 8
    if not interlaced and len(raw) != height * (1 + stride):
        return None
    if interlaced or depth != 8 or colour not in (2, 6):
        return width, height, lambda x, y: None
    step, rows = CHANNELS[colour], []

    def pixel(x, y):  # the filters are undone only for an image whose pixels are looked at
        if not rows:
            rows.extend(unfilter(raw, width, height, stride, step))
        return "#%02X%02X%02X" % tuple(rows[y][x * step:x * step + 3])
    return width, height, pixel

files = {
    "sample.png": (1400, 900), "export-plain.png": (1400, 900), "export-beautify.png": None,
    "callouts.png": (1400, 900), "steps.png": (1400, 900), "sketch.png": (1400, 900),
    "capture-full.png": (1920, 1080), "capture-window.png": None,
    "overlay-area.png": None, "overlay-color.png": None, "ajustes.png": (580, 760),
    "color-chooser.png": None, "window-editor.png": None, "editor-left.png": None,
    "editor-top.png": None, "editor-right.png": None, "editor-bottom.png": None,
}
SAMPLE_PIXELS = {(10, 10): "#E6E8F0", (10, 850): "#F7F7FA", (250, 600): "#3A86FF",
                 (680, 570): "#2BD67B", (1100, 570): "#FF9F1C", (81, 421): "#F7F7FA"}
for name, size in files.items():
    path = out / name
    if not path.exists():
        fail(f"{name} is missing")
        continue
    image = read_png(path)
    if image is None:
        fail(f"{name} does not decode as a PNG")
        continue
    width, height, pixel = image
    if size and (width, height) != size:
        fail(f"{name} is {width}x{height}, not {size[0]}x{size[1]}")
    elif name == "sample.png":
        for (x, y), colour in SAMPLE_PIXELS.items():
            if pixel(x, y) != colour:
                fail(f"sample.png at {x},{y} is {pixel(x, y)}, not {colour}")

try:
    config = json.loads((out / "configuracion.json").read_text(encoding="utf-8"))
    if config.get("app") != "Vantrope":
        fail("configuracion.json: app is not Vantrope")
except (OSError, ValueError) as error:
    fail(f"configuracion.json: {error}")

if failures:
    print("self-test check failed:", file=sys.stderr)
    for failure in failures:
        print("  " + failure, file=sys.stderr)
    print("--- its lines:", file=sys.stderr)
    for line in lines:
        print("  " + line, file=sys.stderr)
    sys.exit(1)
