#!/usr/bin/env python3
"""Checks a self-test run: exit status, its lines in order, and the files it wrote.
usage: check-selftest.py OUT_DIR STDOUT_FILE EXIT_STATUS"""
import json
import re
import struct
import sys
from pathlib import Path

out, stdout_file, status = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
failures = []

def fail(message):
    failures.append(message)

PREFIX = "[selftest] "
raw = stdout_file.read_text(encoding="utf-8").splitlines()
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

def png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])

files = {
    "sample.png": (1400, 900), "export-plain.png": (1400, 900), "export-beautify.png": None,
    "callouts.png": (1400, 900), "steps.png": (1400, 900), "sketch.png": (1400, 900),
    "capture-full.png": (1920, 1080), "capture-window.png": None,
    "overlay-area.png": None, "overlay-color.png": None, "ajustes.png": (580, 760),
    "color-chooser.png": None, "window-editor.png": None, "editor-left.png": None,
    "editor-top.png": None, "editor-right.png": None, "editor-bottom.png": None,
}
for name, size in files.items():
    path = out / name
    if not path.exists():
        fail(f"{name} is missing")
        continue
    seen = png_size(path)
    if seen is None:
        fail(f"{name} is not a PNG")
    elif size and seen != size:
        fail(f"{name} is {seen[0]}x{seen[1]}, not {size[0]}x{size[1]}")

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
