#!/usr/bin/env bash
# The options every installed program answers: --help and --version without a display (help2man
# runs them at build time), and exit status 2 for what it does not know. The programs a user
# runs also take -h and -V; -v is verbose where there is such a mode, and nothing in the window.
# Usage: test-command-line.sh BUILD_DIR VERSION PROGRAM...
set -uo pipefail
build=$1 version=$2
shift 2

# arguments | exit status | a line of stdout must match (grep -E; empty: stdout is empty) |
# Qt platform: usage errors reach the window's parser only once its application runs, which
# needs one (offscreen); help and version must not.
cases=(
    "--version|0|^PROGRAM ${version//./\\.}\$|"
    "--help|0|^Usage: .*PROGRAM \\[[A-Za-z]+\\]|"
    "-h|0|--version|"
    "--no-such-option|2||offscreen"
)
user_cases=(
    "-V|0|^PROGRAM ${version//./\\.}\$|"
)
window_cases=(
    "surplus-argument|2||offscreen"
    "--port|2||offscreen"
    "-v|2||offscreen"
)

out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0
run_case() {  # program, case
    local program=$1 args status pattern platform actual
    IFS='|' read -r args status pattern platform <<<"$2"
    pattern=${pattern//PROGRAM/$program}
    # shellcheck disable=SC2086  # the arguments are words
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" \
        "$build/$program" $args >"$out" 2>/dev/null </dev/null
    actual=$?
    if [ "$actual" -ne "$status" ] ||
        { [ -n "$pattern" ] && ! grep -Eq -- "$pattern" "$out"; } ||
        { [ -z "$pattern" ] && [ -s "$out" ]; }; then
        echo "FAILED: $program $args: exit $actual (want $status), stdout:"
        sed 's/^/    /' "$out"
        failures=$((failures + 1))
    else
        echo "ok: $program $args"
    fi
}

for program in "$@"; do
    for c in "${cases[@]}"; do run_case "$program" "$c"; done
    if [ "$program" != zorvak-phonesim ]; then
        for c in "${user_cases[@]}"; do run_case "$program" "$c"; done
    fi
    if [ "$program" = zorvak ]; then
        for c in "${window_cases[@]}"; do run_case "$program" "$c"; done
    fi
done
[ "$failures" -eq 0 ]
