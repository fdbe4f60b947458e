#!/usr/bin/env bash
# House layout: every C++ file in the tree follows the root's .clang-format. Prints the
# files that don't (reformat them with `clang-format -i FILE`) and fails.
# Usage: check_format.sh SOURCE_ROOT
set -u
root=${1:?usage: check_format.sh SOURCE_ROOT}
# Layouts differ between clang-format releases: the tree is kept in release 14's.
tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ] || ! "$tool" --version | grep -q 'version 14\.'; then
  echo "SKIP: no clang-format 14 here; the layout check needs it"
  exit 0
fi
cd "$root" || exit 1
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find engine src hosts tools tests bench fuzz -name '*.cpp' -o -name '*.h')
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P 4 -n 16 sh -c 'for f; do "$0" --dry-run -Werror "$f" > /dev/null 2>&1 || echo "$f"; done' "$tool" | sort)
if [ ${#bad[@]} -gt 0 ]; then
  echo "FAIL ${#bad[@]} of ${#files[@]} files do not follow .clang-format (clang-format -i FILE):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "layout holds in ${#files[@]} files"
