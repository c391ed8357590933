#!/usr/bin/env bash
# Renders every icon file in icons/ from icons/icon.svg. The results are
# committed, so a build never needs these converters; run this after
# changing the SVG.
#   needs: rsvg-convert (librsvg2-bin), convert (imagemagick), png2icns (icnsutils)
set -euo pipefail
icons="$(cd "$(dirname "$0")/../icons" && pwd)"
svg="$icons/icon.svg"
for tool in rsvg-convert convert png2icns; do
  command -v "$tool" >/dev/null || { echo "make-icons: $tool is missing (see scripts/apt-packages.txt)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each size is rendered from the vector source, not scaled from a bigger bitmap,
# so small sizes stay sharp.
render() { rsvg-convert --width "$1" --height "$1" --keep-aspect-ratio "$svg" --output "$work/$1.png"; }
for size in 16 24 32 48 64 128 256 512; do render "$size"; done

# PNGs without time stamps or other metadata, so a re-run gives identical files.
png() { convert "$work/$1.png" -strip -define png:exclude-chunks=date,time "PNG32:$icons/$2"; }
png 32 32x32.png
png 48 48x48.png
png 128 128x128.png
png 256 128x128@2x.png
png 256 256x256.png

png2icns "$icons/icon.icns" "$work"/{16,32,48,128,256,512}.png >/dev/null
convert "$work"/{16,24,32,48,64,256}.png "$icons/icon.ico"

# The window icon compiled into the executable: 32 x 32, RGBA 8 bits per
# channel, straight alpha, rows top to bottom, no header (4096 bytes).
convert "$work/32.png" -depth 8 "rgba:$icons/window-icon-32.rgba"
bytes=$(stat -c %s "$icons/window-icon-32.rgba")
[[ $bytes -eq 4096 ]] || { echo "make-icons: window icon is $bytes bytes, expected 4096" >&2; exit 1; }

echo "icons written to $icons"
