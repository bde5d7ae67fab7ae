#!/usr/bin/env bash
# Installs the Debian packages Vantrope needs to build, run and test; with "run", only those
# it needs to build and run (no test tools).
# Installs only what is missing; does nothing when everything is there.
set -euo pipefail

build=(build-essential cmake ninja-build pkgconf qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libgl-dev libxcb1-dev libxcb-randr0-dev libxcb-composite0-dev libxcb-keysyms1-dev
  libxcb-xfixes0-dev libxcb-shape0-dev libxcb-xtest0-dev libxcb-shm0-dev libxcb-ewmh-dev libxcb-icccm4-dev libtesseract-dev libcanberra-dev libasound2-dev x11proto-dev
  libpng-dev zlib1g-dev libheif-dev)
run=(qt6-image-formats-plugins libqt6svg6 breeze-icon-theme tesseract-ocr-eng tesseract-ocr-spa
  tesseract-ocr-por tesseract-ocr-fra fonts-comic-neue fonts-quicksand sound-theme-freedesktop
  qt6-translations-l10n)
tests=(python3 xvfb xauth openbox xdotool xclip x11-xserver-utils x11-utils dbus-daemon dbus-x11 xcompmgr
  imagemagick fonts-dejavu-core trayer libglib2.0-bin)

wanted=("${build[@]}" "${run[@]}")
[[ ${1:-} == run ]] || wanted+=("${tests[@]}")
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root: sudo bash scripts/deps.sh $*" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
