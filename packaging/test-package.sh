#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks that apt can install it here, unpacks it
# into a scratch root and runs what it holds: every program answers --version, the simulator
# serves its installed sample phone, and the desktop finds the entry, icons, metadata and manual
# pages where it looks for them.
# Usage: test-package.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    exit 1
fi
deb=$(ls "$scratch"/out/zorvak_*.deb)
root=$scratch/root
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

failures=0
check() {  # what, command...: passes when the command does
    local what=$1
    shift
    if "$@" >"$scratch/check.log" 2>&1; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        sed 's/^/    /' "$scratch/check.log"
        failures=$((failures + 1))
    fi
}

# control field | a line of its value must match (grep -E)
fields=(
    "Package|^zorvak$"
    "Section|^comm$"
    "Maintainer|^.+ <.+@.+>$"
    "Description|^ .+"
    "Depends|(^|, )libc6 \\(>= [0-9.]+\\)"
    "Depends|(^|, )libqt6widgets6 \\(>= [0-9.]+\\)"
)
for f in "${fields[@]}"; do
    IFS='|' read -r name pattern <<<"$f"
    check "control $name matches $pattern" bash -c 'dpkg-deb -f "$1" "$2" | grep -Eq -- "$3"' _ \
        "$deb" "$name" "$pattern"
done
check "apt can install it with its dependencies" \
    apt-get install --simulate --no-install-recommends -q "$deb"

# Every program answers --version with the package's version, without a display.
programs=()
for program in "$root"/usr/bin/*; do programs+=("$(basename "$program")"); done
for program in zorvak zorvak-phonesim; do
    check "holds $program" test -x "$root/usr/bin/$program"
done
for program in "${programs[@]}"; do
    check "$program --version says $version" bash -c \
        'env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$1" --version </dev/null |
         grep -Fq -- "$2"' _ "$root/usr/bin/$program" "$version"
done

# Manual pages: the window's and the simulator's at least; every page there renders cleanly.
for program in zorvak zorvak-phonesim; do
    check "manual page of $program" test -s "$root/usr/share/man/man1/$program.1.gz"
done
for page in "$root"/usr/share/man/man1/*; do
    check "$(basename "$page") renders without warnings" bash -c \
        '! MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null | grep .' _ "$page"
done

# The desktop entry, its icon at every size the hicolor theme lists, and AppStream's view of both.
check "desktop entry" desktop-file-validate "$root/usr/share/applications/zorvak.desktop"
png_size() {  # the width and height of a PNG, from its header
    od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'
}
export -f png_size
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/zorvak.png
    check "icon ${size}x${size}" bash -c '[ "$(png_size "$1")" = "$2" ]' _ "$icon" "${size}x${size}"
done
check "scalable icon" python3 -c 'import sys, xml.etree.ElementTree as tree
assert tree.parse(sys.argv[1]).getroot().tag == "{http://www.w3.org/2000/svg}svg"' \
    "$root/usr/share/icons/hicolor/scalable/apps/zorvak.svg"
check "AppStream metadata of the installed tree" appstreamcli validate-tree --no-net "$root"
check "licence" test -s "$root/usr/share/doc/zorvak/copyright"
# ModemManager is asked for each port while it is held; nothing is switched off for every port.
check "no udev rule" test ! -e "$root/usr/lib/udev/rules.d/60-zorvak-phone.rules"

# The installed simulator serves the installed sample phone: it names its terminal only once the
# sample is copied, and the command-line tool finds the phone behind it.
check "sample phone installed whole" diff -r "$source/sim/sample/phone" \
    "$root/usr/share/zorvak/sample-phone"
exec {sim_out}< <(exec "$root/usr/bin/zorvak-phonesim" --once 2>&1)
sim_pid=$!
pty=""
read -r -t 60 pty <&"$sim_out"
check "installed simulator starts (said: $pty)" test -c "$pty"
if [ -x "$root/usr/bin/zorvak-cli" ] && [ -c "$pty" ]; then
    check "zorvak-cli talks to it" bash -c \
        '"$1" --port "$2" info | grep -Eq "^IMEI: [0-9]{15}$"' _ "$root/usr/bin/zorvak-cli" "$pty"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
