#!/usr/bin/env bash
# The demo: builds Zorvak and opens its window on a phone.
#   scripts/run.sh                a simulated phone (zorvak-phonesim with its sample files)
#   scripts/run.sh /dev/ttyUSB0   a real phone on that port
# Without a display, the phone is shown with zorvak-cli instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${ZORVAK_BUILD_DIR:-build}  # the build folder (tests use their own)
port=${1:-}
targets=(zorvak zorvak-cli)
[ -z "$port" ] && targets+=(zorvak-phonesim)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAK_GUI=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

sim_pid=
stop_simulator() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
}
trap stop_simulator EXIT

if [ -z "$port" ]; then
    port=/tmp/zorvak-phone
    [ -L "$port" ] && rm -f "$port"
    "$build"/zorvak-phonesim --link "$port" >"$build"/phonesim.out 2>&1 &
    sim_pid=$!
    for _ in $(seq 100); do
        [ -e "$port" ] && break
        kill -0 "$sim_pid" 2>/dev/null || { cat "$build"/phonesim.out >&2; exit 1; }
        sleep 0.1
    done
    [ -e "$port" ] || { echo "the phone simulator did not come up" >&2; exit 1; }
    echo "Simulated phone on $port ($(head -n 1 "$build"/phonesim.out))"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build"/zorvak --port "$port"
else
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window:"
    echo "showing the phone on $port with zorvak-cli instead."
    "$build"/zorvak-cli --port "$port" info
    for folder in Audios Images Videos Java; do
        echo "$folder:"
        "$build"/zorvak-cli --port "$port" ls "$folder" | sed 's/^/  /'
    done
fi
