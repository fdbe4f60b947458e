#!/usr/bin/env bash
# pack-assets.sh FROM TO: the generated asset tree as the page ships it. The review sheets
# stay behind; each TrueType face keeps only the glyphs of fonts/charset.txt (the characters
# of the game's texts, written by the asset generator), since the whole Chinese face alone
# would be more than the rest of the download; and each PNG becomes a 256-colour one where
# that keeps 90% of its quality, which cuts the pictures, most of what the page downloads,
# from about 10 MB to 4 MB. (A picture that would lose more stays as it is.)
set -euo pipefail
FROM=$1
TO=$2
rm -rf "$TO"
mkdir -p "$TO"
tar -C "$FROM" --exclude=./review -cf - . | tar -C "$TO" -xf -
for tool in pyftsubset pngquant; do
  command -v "$tool" > /dev/null || { echo "pack-assets: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
CHARSET="$FROM/fonts/charset.txt"
[ -s "$CHARSET" ] || { echo "pack-assets: $CHARSET is missing" >&2; exit 1; }
for face in "$TO"/fonts/*.ttf "$TO"/fonts/*.ttc; do
  [ -e "$face" ] || continue
  # A collection's first face is the one SDL_ttf opens; the cut face stays under the old
  # name so the game finds it where it looks.
  pyftsubset "$face" --font-number=0 --text-file="$CHARSET" --unicodes=U+0020-007E,U+00A0-00FF \
    --layout-features='*' --output-file="$face.cut" 2> >(grep -v "NOT subset" >&2)
  mv "$face.cut" "$face"
done

# pngquant leaves a picture it cannot keep at that quality alone (exit 98/99): not an error.
find "$TO" -name '*.png' -print0 |
  xargs -0 -P "${JOBS:-$(nproc)}" -n 1 sh -c 'pngquant --quality=90-100 --speed 3 --strip --skip-if-larger \
    --force --output "$0" "$0"; rc=$?; [ $rc -eq 0 ] || [ $rc -eq 98 ] || [ $rc -eq 99 ]'
