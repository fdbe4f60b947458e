#!/usr/bin/env bash
# pack-assets.sh FROM TO: the generated asset tree as the page ships it. The review sheets
# stay behind, and each TrueType face keeps only the glyphs of fonts/charset.txt (the
# characters of the game's texts, written by the asset generator): the whole Chinese face
# alone would be more than the rest of the download.
set -euo pipefail
FROM=$1
TO=$2
rm -rf "$TO"
mkdir -p "$TO"
tar -C "$FROM" --exclude=./review -cf - . | tar -C "$TO" -xf -
CHARSET="$FROM/fonts/charset.txt"
[ -s "$CHARSET" ] || { echo "pack-assets: $CHARSET is missing" >&2; exit 1; }
command -v pyftsubset > /dev/null || { echo "pack-assets: pyftsubset is missing (scripts/setup.sh installs fonttools)" >&2; exit 1; }
for face in "$TO"/fonts/*.ttf "$TO"/fonts/*.ttc; do
  [ -e "$face" ] || continue
  # A collection's first face is the one SDL_ttf opens; the cut face stays under the old
  # name so the game finds it where it looks.
  pyftsubset "$face" --font-number=0 --text-file="$CHARSET" --unicodes=U+0020-007E,U+00A0-00FF \
    --layout-features='*' --output-file="$face.cut" 2> >(grep -v "NOT subset" >&2)
  mv "$face.cut" "$face"
done
