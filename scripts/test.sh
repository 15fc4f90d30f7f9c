#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and each fuzz target
# for a bounded time. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
failed=()
passed=()

tests_run=0
tests_failed=0
run_suite() {  # name, build dir, ctest arguments...
    local name=$1 dir=$2 log
    shift 2
    log=$(mktemp)
    echo "=== $name"
    if ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@" | tee "$log"; then
        passed+=("$name")
    else
        failed+=("$name")
    fi
    # "100% tests passed, 0 tests failed out of 258"
    local failures=0 total=0
    read -r failures total < <(sed -n \
        's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" |
        tail -n 1) || true
    tests_run=$((tests_run + ${total:-0}))
    tests_failed=$((tests_failed + ${failures:-0}))
    rm -f "$log"
}

configure() {  # build dir, cmake arguments...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

configure build
run_suite "tests" build

configure build-asan -DZORVAK_SANITIZE=address,undefined -DZORVAK_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite "asan+ubsan" build-asan

configure build-tsan -DZORVAK_SANITIZE=thread -DZORVAK_BENCH=OFF
# Qt is not built with ThreadSanitizer: it converts large images on its own pooled threads and
# hands the buffers back through locks the sanitizer cannot see, so only calls made from our own
# (instrumented) code are checked.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1" \
    run_suite "tsan" build-tsan -L threads

if [ -d tests/fuzz ]; then
    configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DZORVAK_FUZZ=ON -DZORVAK_GUI=OFF -DZORVAK_TESTS=ON -DZORVAK_BENCH=OFF
    run_suite "fuzz" build-fuzz -L fuzz
fi

echo
echo "suites passed: ${passed[*]:-none}"
echo "suites failed: ${failed[*]:-none}"
# Every test of every suite; a suite that failed without a count still fails the run.
echo "$((tests_run - tests_failed)) passed, $tests_failed failed"
[ ${#failed[@]} -eq 0 ]
