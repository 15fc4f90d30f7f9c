#!/usr/bin/env bash
# A screen reader's wait while the window loads an Images view of 5,000 pictures: see
# bench/screen_reader_bench.py. Usage: bench/screen_reader_bench.sh BUILD_DIR (needs Xvfb,
# at-spi2-core and python3-pyatspi, like scripts/atspi-check.sh).
set -uo pipefail
build=$(cd "${1:?usage: screen_reader_bench.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${BENCH_INNER:-}" != 1 ]; then
    export BENCH_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$0" "$build"
fi
work=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
"$build/zorvak-phonesim" --pictures 5000 --baud 115200 >"$work/sim.out" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
"$build/tests/window_driver" "$(head -n 1 "$work/sim.out")" --category 1 \
    --hold-until "$work/hold" >"$work/driver.out" 2>&1 &
pids+=($!)
timeout 200 /usr/bin/python3 "$here/screen_reader_bench.py" "$work/hold"
