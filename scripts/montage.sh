#!/bin/sh
# montage.sh OUT.png COLUMNS IMAGE.png[=CAPTION]...
# A grid of screenshots scaled to 480x270 each, a caption under each, on the panels' cream, for the
# README's overview of the game. Needs rsvg-convert (librsvg2-bin).
set -eu
if [ $# -lt 3 ]; then
    echo "usage: $0 OUT.png COLUMNS IMAGE.png[=CAPTION]..." >&2
    exit 2
fi
out=$1 columns=$2
shift 2
command -v rsvg-convert >/dev/null || { echo "error: rsvg-convert is missing; install librsvg2-bin" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cell_w=480 cell_h=270 caption=40 gap=14
n=0 body=""
for arg in "$@"; do
    file=${arg%%=*}
    text=${arg#*=}
    [ "$text" = "$arg" ] && text=$(basename "$file" .png)
    [ -f "$file" ] || { echo "error: no such file: $file" >&2; exit 1; }
    # librsvg embeds only files beside or below the SVG, so the pictures are copied next to it.
    cp "$file" "$work/$n.png"
    col=$((n % columns)) row=$((n / columns))
    x=$((gap + col * (cell_w + gap))) y=$((gap + row * (cell_h + caption + gap)))
    text=$(printf '%s' "$text" | sed 's/&/\&amp;/g; s/</\&lt;/g')
    body="$body<rect x='$((x - 3))' y='$((y - 3))' width='$((cell_w + 6))' height='$((cell_h + 6))' rx='10' fill='#C9A06A'/>"
    body="$body<image x='$x' y='$y' width='$cell_w' height='$cell_h' preserveAspectRatio='xMidYMid slice' xlink:href='$n.png'/>"
    body="$body<text x='$((x + cell_w / 2))' y='$((y + cell_h + 28))' text-anchor='middle' font-size='19' font-family='Comfortaa, sans-serif' font-weight='bold' fill='#3B2A1A'>$text</text>"
    n=$((n + 1))
done
rows=$(((n + columns - 1) / columns))
width=$((gap + columns * (cell_w + gap))) height=$((gap + rows * (cell_h + caption + gap)))
printf '%s' "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='$width' height='$height'><rect width='100%' height='100%' fill='#FFF4DC'/>$body</svg>" >"$work/montage.svg"
# The captions in the game's own font.
fonts=$(cd "$(dirname "$0")/../assets/fonts" && pwd)
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$fonts</dir>
  <cachedir>$work/fontconfig-cache</cachedir>
</fontconfig>
CONF
FONTCONFIG_FILE="$work/fonts.conf" rsvg-convert "$work/montage.svg" -o "$out"
echo "montage: $n pictures in $out"
