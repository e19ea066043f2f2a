#!/bin/sh
# The compiler launcher of clang builds: ccache, except for a precompiled header. Clang writes the
# checkout's path into a .pch; one restored from the cache pointed into another (often deleted)
# clone, and then ccache could not preprocess any file that missed, so nothing new was ever cached.
# Built here, the .pch gets a checksum beside it (.pch.sum, which ccache reads instead of the .pch
# itself: CCACHE_PCH_EXTSUM) made of what decides its content and not of where the
# clone is: the command with the checkout made relative, and the content of every file it read.
# Usage: ccache_pch.sh <ccache> <compiler> <arguments...>, run by Ninja in the build folder.
set -e
ccache="$1"
shift
pch=
for argumento in "$@"; do
  if [ "$argumento" = -emit-pch ]; then pch=1; fi
done
[ -n "$pch" ] || exec "$ccache" "$@"

"$@"
saida=
dependencias=
anterior=
for argumento in "$@"; do
  case "$anterior" in
    -o) saida="$argumento" ;;
    -MF) dependencias="$argumento" ;;
  esac
  anterior="$argumento"
done
[ -n "$saida" ] || exit 0
{
  for argumento in "$@"; do
    printf '%s\n' "$argumento"
  done | sed "s|${CCACHE_BASEDIR:-/nonexistent}|.|g"
  if [ -n "$dependencias" ] && [ -f "$dependencias" ]; then
    # By content, in an order that does not depend on where the files are.
    sed -e 's/\\$//' -e 's/^[^:]*://' "$dependencias" | tr ' ' '\n' | sed '/^$/d' |
      while read -r arquivo; do
        if [ -f "$arquivo" ]; then sha256sum <"$arquivo"; fi
      done | sort -u
  fi
} | sha256sum | cut -d' ' -f1 >"$saida.sum"
