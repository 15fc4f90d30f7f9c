#!/usr/bin/env bash
# A real drag and drop over XDND, under Xvfb, driven by xdotool:
#   1. a desktop program drags a file onto the file list (Audios view): it must arrive on the
#      phone (the simulator's store);
#   2. the first item is dragged out of the list onto a desktop program that asks for the data
#      once while hovering (no download may run then) and again at the drop (the download
#      runs; the file it is handed must hold the phone's bytes).
# Usage: scripts/xdnd-check.sh BUILD_DIR. Exit 0 passed, 1 failed, 77 skipped (no Xvfb or
# xdotool, or the programs are not built).
set -uo pipefail

build=$(cd "${1:?usage: xdnd-check.sh BUILD_DIR}" && pwd)
for tool in xvfb-run xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
for program in zorvak-phonesim tests/xdnd_peer tests/xdnd_harness; do
    [ -x "$build/$program" ] || { echo "skipped: $program is not built"; exit 77; }
done

if [ "${XDND_INNER:-}" != 1 ]; then
    export XDND_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build"
fi

export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    [ -n "${XDND_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # description, command...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}

# Waits up to 20 s for a file to hold a line matching the pattern.
wait_for() {  # file, pattern
    for _ in $(seq 200); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Qt's drag source takes only windows with a WM_STATE as drop targets; with no window manager
# in Xvfb, the test programs' windows get one by hand.
mark_windows() {
    for window in $(xdotool search --name "^xdnd_"); do
        xprop -id "$window" -f WM_STATE 32c -set WM_STATE "1, 0"
    done
}

# Presses the left button at one point and moves to another in steps, the button still down.
press_and_move() {  # x1 y1 x2 y2 steps
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    for i in $(seq 1 "$5"); do
        xdotool mousemove $(($1 + ($3 - $1) * i / $5)) $(($2 + ($4 - $2) * i / $5))
        sleep 0.1
    done
}

# A desktop program's drop window at (900, 0) that writes what it sees to a report.
open_target() {  # report output
    "$build/tests/xdnd_peer" --target 900 0 "$1" >"$2" 2>&1 &
    pids+=($!)
    wait_for "$2" "^ready"
    sleep 0.5
    mark_windows
}

# Presses the left button at one point, moves in steps to another and lets go there.
drag() {  # x1 y1 x2 y2
    press_and_move "$1" "$2" "$3" "$4" 12
    # Hover on the target long enough for it to ask for the data while the button is down.
    sleep 1
    xdotool mousemove "$3" $(($4 + 3))
    sleep 0.5
    xdotool mouseup 1
}

mkdir -p "$work/store/Audios" "$work/store/Images" "$work/store/Videos" "$work/store/Java" \
    "$work/desk" "$work/run"
head -c 6000 /dev/urandom >"$work/store/Audios/ring.mid"
head -c 3000 /dev/urandom >"$work/desk/upload.wav"

"$build/zorvak-phonesim" --store "$work/store" >"$work/sim.out" 2>"$work/sim.err" &
pids+=($!)
wait_for "$work/sim.out" "/" || { echo "FAILED: the simulator printed no port"; exit 1; }
port=$(head -n 1 "$work/sim.out")

(cd "$work/run" && exec "$build/tests/xdnd_harness" "$port") >"$work/harness.out" 2>&1 &
pids+=($!)
wait_for "$work/harness.out" "^ready" || { echo "FAILED: the file list did not start"; exit 1; }
read -r _ item_x item_y < <(grep "^ready" "$work/harness.out")

# 1. Desktop program -> file list.
"$build/tests/xdnd_peer" --source "$work/desk/upload.wav" 0 0 >"$work/source.out" 2>&1 &
pids+=($!)
wait_for "$work/source.out" "^ready"
sleep 0.5
mark_windows
drag 100 100 700 300
wait_for "$work/source.out" "^source-result"
for _ in $(seq 200); do
    cmp -s "$work/store/Audios/upload.wav" "$work/desk/upload.wav" && break
    sleep 0.1
done
check "a file dropped on the list reaches the phone" \
    cmp -s "$work/store/Audios/upload.wav" "$work/desk/upload.wav"
check "the drop was taken as a copy (the desktop keeps its file)" \
    grep -q "^source-result 1$" "$work/source.out"

# 2. File list -> desktop program. The list is shown again after the upload; give it time.
sleep 2
open_target "$work/target.report" "$work/target.out"
drag "$item_x" "$item_y" 1000 100
wait_for "$work/target.report" "^drop "
check "a request while hovering gets the paths without a download" \
    grep -q "^hover 1 0$" "$work/target.report"
dropped=$(awk '/^drop /{print $2}' "$work/target.report" | head -n 1)
first=$(ls "$work/store/Audios" | sort | head -n 1)
check "the drop names the file under temp" [ "$dropped" = "$work/run/temp/$first" ]
check "the dropped file holds the phone's bytes" cmp -s "$dropped" "$work/store/Audios/$first"

# 3. The other mouse button cancels a drag out: no drop, no download.
rm -f "$work/run/temp/"*
open_target "$work/target3.report" "$work/target3.out"
press_and_move "$item_x" "$item_y" 1000 100 8
xdotool mousedown 3
sleep 0.3
xdotool mouseup 3
xdotool mousemove 1000 105
sleep 0.3
xdotool mouseup 1
sleep 3
check "the other button cancels the drag: the target saw it coming" \
    grep -q "^hover" "$work/target3.report"
check "the other button cancels the drag: nothing dropped" \
    bash -c "! grep -q '^drop' '$work/target3.report'"
check "the other button cancels the drag: nothing downloaded" \
    bash -c "[ -z \"\$(ls -A '$work/run/temp')\" ]"

# 4. Escape cancels a drag out too.
open_target "$work/target4.report" "$work/target4.out"
press_and_move "$item_x" "$item_y" 1000 100 8
sleep 0.5
xdotool key Escape
sleep 0.3
xdotool mousemove 1000 105
sleep 0.3
xdotool mouseup 1
sleep 3
check "Escape cancels the drag: nothing dropped" \
    bash -c "! grep -q '^drop' '$work/target4.report'"
check "Escape cancels the drag: nothing downloaded" \
    bash -c "[ -z \"\$(ls -A '$work/run/temp')\" ]"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
