#!/bin/sh
# Installs the build into a fresh prefix and runs the installed tavora-cli
# from there, with nothing of the build or source tree in reach: it must find
# the holidays table and the blank database under <prefix>/share/tavora/.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tavora-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/some where/prefix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
for f in bin/tavora-cli share/tavora/AllHolidays.txt share/tavora/TavoraBlank.mdb share/tavora/Examples/Family.tv; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

cp "$source/data/Examples/Family.tv" "$source/data/Examples/Family.dat" "$work/"
cli="$prefix/bin/tavora-cli"
run() { env -u TAVORA_DATA_DIR HOME="$work" "$cli" "$@"; }

run info "$work/Family.tv" | grep -q '^Events: 25$' || { echo "info failed"; exit 1; }
run holidays --list | grep -qx 'United States' || { echo "holidays --list failed"; exit 1; }
run holidays "$work/Family.tv" --country 'united states' 2>"$work/err" || { cat "$work/err"; exit 1; }
grep -q '^Added ' "$work/err" || { echo "holidays added nothing"; exit 1; }
run convert "$work/Family.tv" "$work/Family.mdb" 2>"$work/err" || { cat "$work/err"; exit 1; }
run info "$work/Family.mdb" | grep -q '^Form: database$' || { echo "database not readable"; exit 1; }
[ "$(run events "$work/Family.mdb" --format tsv)" = "$(run events "$work/Family.tv" --format tsv)" ] ||
  { echo "database lists other events"; exit 1; }
echo "installed into $prefix: info, holidays and convert work"
