#!/bin/sh
# contact-sheet.sh OUT.png FILE.png...
# Lays pictures side by side at their own size, bottoms aligned, on the farm's grass, each with its
# name, so the set can be judged together (at 128 px per unit creatures show their true sizes).
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 OUT.png FILE.png..." >&2
    exit 2
fi
out=$1
shift
command -v rsvg-convert >/dev/null || { echo "error: rsvg-convert is missing; install librsvg2-bin" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# librsvg embeds only files beside or below the SVG, so the pictures are copied next to it.
width=1600 row_height=240 x=10 row=0 n=0 body=""
for f in "$@"; do
    [ -f "$f" ] || { echo "error: no such file: $f" >&2; exit 1; }
    n=$((n + 1))
    cp "$f" "$work/$n.png"
    # PNG width and height are the big-endian words at bytes 16 and 20.
    w=$(od -An -tu1 -j16 -N4 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    h=$(od -An -tu1 -j20 -N4 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    if [ $((x + w)) -gt $width ] && [ $x -gt 10 ]; then x=10; row=$((row + 1)); fi
    base=$((row * row_height + row_height - 24))
    name=$(basename "$f" .png | sed 's/&/\&amp;/g; s/</\&lt;/g')
    body="$body<image x='$x' y='$((base - h))' width='$w' height='$h' xlink:href='$n.png'/>"
    body="$body<text x='$x' y='$((base + 14))' font-size='12' font-family='sans-serif' fill='#3B2A1A'>$name</text>"
    x=$((x + w + 12))
done
cat > "$work/sheet.svg" <<SVG
<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='$width' height='$(((row + 1) * row_height))'>
<rect width='100%' height='100%' fill='#7CC35B'/>$body</svg>
SVG
rsvg-convert "$work/sheet.svg" -o "$out"
