#!/usr/bin/env bash
# Builds the Debian package from a built tree and has lintian judge it as Debian's archive
# would: no error, no warning, no pedantic note, and every program hardened as Debian builds
# them (PIE, read-only relocations bound at start, fortified calls, a strong stack protector).
# Exits 77 (skipped) when lintian is not installed.
# Usage: lintian-check.sh BUILD_DIR
set -uo pipefail
if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (Debian package lintian): skipped"
    exit 77
fi
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    exit 1
fi
deb=$(ls "$scratch"/out/zorvak_*.deb)

# Info tags are shown; of them only the hardening ones fail the package.
lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root' |
    tee "$scratch/lintian.log"
failures=$(grep -Ec '^[EWP]: |^I: [^ ]+ hardening-' "$scratch/lintian.log")

# lintian has no tag for a missing stack protector: the programs must call its check.
dpkg-deb -x "$deb" "$scratch/root"
for program in "$scratch"/root/usr/bin/*; do
    if ! readelf --dyn-syms --wide "$program" | grep -c ' __stack_chk_fail' >/dev/null; then
        echo "no stack protector: $(basename "$program")"
        failures=$((failures + 1))
    fi
done

echo "$failures found"
[ "$failures" -eq 0 ]
