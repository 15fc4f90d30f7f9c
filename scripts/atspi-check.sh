#!/usr/bin/env bash
# The window as a screen reader hears it: under Xvfb, with a private D-Bus session and the
# accessibility bus, tests/app/atspi_check.py reads the status after connect, the progress line
# during a slow upload and a message box, over AT-SPI.
# Usage: scripts/atspi-check.sh BUILD_DIR. Exit 0 passed, 1 failed, 77 skipped (no Xvfb, D-Bus,
# AT-SPI or pyatspi, or the programs are not built).
set -uo pipefail

build=$(cd "${1:?usage: atspi-check.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in xvfb-run dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
for program in zorvak-phonesim tests/window_driver; do
    [ -x "$build/$program" ] || { echo "skipped: $program is not built"; exit 77; }
done

if [ "${ATSPI_INNER:-}" != 1 ]; then
    export ATSPI_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$0" "$build"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

wait_for() {  # file, pattern: up to 30 s
    for _ in $(seq 300); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus and its registry, as a desktop session starts them.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/store/Audios" "$work/store/Images" "$work/store/Videos" "$work/store/Java"
head -c 4000 /dev/urandom >"$work/store/Audios/ring.mid"
head -c 3000 /dev/urandom >"$work/store/Audios/beep.wav"
head -c 60000 /dev/urandom >"$work/song.mp3"
# A line slow enough that the upload's progress can be read while it runs.
"$build/zorvak-phonesim" --store "$work/store" --baud 19200 >"$work/sim.out" 2>"$work/sim.err" &
pids+=($!)
wait_for "$work/sim.out" "/" || { echo "FAILED: the simulator printed no port"; exit 1; }
port=$(head -n 1 "$work/sim.out")

"$build/tests/window_driver" "$port" --category 0 --hold-until "$work/hold" \
    --upload "$work/song.mp3" --upload-missing "$work/missing.mp3" >"$work/driver.out" \
    2>"$work/driver.err" &
driver=$!
pids+=($driver)

timeout 240 /usr/bin/python3 "$here/tests/app/atspi_check.py" "$work/hold"
status=$?
touch "$work/hold"
for _ in $(seq 300); do kill -0 "$driver" 2>/dev/null || break; sleep 0.1; done
if [ "$status" -ne 0 ]; then
    echo "--- driver"; cat "$work/driver.out" "$work/driver.err"
fi
exit "$status"
