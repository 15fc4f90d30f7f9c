#!/usr/bin/env bash
# The window under a Wayland compositor (weston's headless back end): it starts, connects to
# the simulated phone, shows a view and closes cleanly. Nothing here presses a mouse button:
# a drag, which must come from a real press, is never started.
# Usage: scripts/wayland-check.sh BUILD_DIR. Exit 0 passed, 1 failed, 77 skipped (no weston,
# no Qt Wayland plugin, or the programs are not built).
set -uo pipefail

build=$(cd "${1:?usage: wayland-check.sh BUILD_DIR}" && pwd)
command -v weston >/dev/null || { echo "skipped: weston is not installed"; exit 77; }
for program in zorvak-phonesim tests/window_driver; do
    [ -x "$build/$program" ] || { echo "skipped: $program is not built"; exit 77; }
done
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$qt_plugins"/platforms/libqwayland* >/dev/null 2>&1 ||
    { echo "skipped: Qt's Wayland plugin is not installed (qt6-wayland)"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

wait_for() {  # file, pattern: up to 20 s
    for _ in $(seq 200); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=zorvak-check-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "FAILED: weston did not start"; cat "$work/weston.log"; exit 1; }

"$build/zorvak-phonesim" >"$work/sim.out" 2>"$work/sim.err" &
pids+=($!)
wait_for "$work/sim.out" "/" || { echo "FAILED: the simulator printed no port"; exit 1; }
port=$(head -n 1 "$work/sim.out")

# Everything on Wayland: no X11 fallback, so that a window that cannot run there fails.
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland DISPLAY= \
    timeout 120 "$build/tests/window_driver" "$port" --category 0 >"$work/driver.out" 2>"$work/driver.err"
status=$?
cat "$work/driver.out"

failed=0
check() {  # description, command...
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=$((failed + 1)); fi
}
check "the window runs on Wayland" grep -q "^platform wayland$" "$work/driver.out"
check "it connects to the phone" grep -q "^connected 1$" "$work/driver.out"
check "it shows the Audios view" grep -qE "^view [1-9][0-9]* items$" "$work/driver.out"
check "it closes and ends cleanly" [ "$status" -eq 0 ]
check "it closed its window" grep -q "^closed$" "$work/driver.out"
[ "$failed" -eq 0 ] || { echo "--- driver's errors"; cat "$work/driver.err"; echo "--- weston"; tail -20 "$work/weston.log"; }
echo "$((5 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
