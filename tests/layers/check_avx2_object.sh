#!/usr/bin/env bash
# The painter's AVX2 build must define nothing but its one entry point. Anything else it
# defines with shared linkage (an inline function left out of line, a template the compiler
# did not inline) the linker may pick over the baseline build's copy, and a processor
# without AVX2 would then run AVX2 code. Usage: check_avx2_object.sh OBJECT
set -u
object=${1:?usage: check_avx2_object.sh OBJECT}
defined=$(nm -C --defined-only --extern-only "$object") || exit 1
others=$(printf '%s\n' "$defined" | grep -v ' reef::paintQuadRowsAvx2(' | grep -v '^$')
if [ -n "$others" ]; then
  echo "FAIL $object defines more than reef::paintQuadRowsAvx2:"
  printf '  %s\n' "$others"
  exit 1
fi
echo "OK $object defines only reef::paintQuadRowsAvx2"
