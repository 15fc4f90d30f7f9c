#!/usr/bin/env bash
# zorvak-cli's bash completion offers the commands, the options, the folders and, given a port,
# the phone's names. Usage: completion_check.sh COMPLETION_FILE ZORVAK_CLI ZORVAK_PHONESIM
set -euo pipefail
source "$1"
export PATH="$(dirname "$2"):$PATH"

complete_line() {  # the words, the last being completed; prints the candidates
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zorvak_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {  # expected, then the words
    local want="$1"
    shift
    local got
    got="$(complete_line "$@")"
    if [[ "$got" != "$want" ]]; then
        echo "completing '$*': got '$got', want '$want'" >&2
        exit 1
    fi
}

expect "java-install java-ls java-rm " zorvak-cli java
expect "get " zorvak-cli --port /dev/x g
expect "Audios " zorvak-cli ls A
expect "Images " zorvak-cli pull I
expect "--force " zorvak-cli restore --f
expect "--dry-run " zorvak-cli rm --d
expect "--skip-existing " zorvak-cli backup --s
expect "--dest " zorvak-cli get --d
expect "--name " zorvak-cli put Audios a.mid --n
expect "--each " zorvak-cli put --e

store="$(mktemp -d)"
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$store"' EXIT
mkdir -p "$store/Audios"
echo a > "$store/Audios/Beep one.wav"
echo b > "$store/Audios/Bell.mid"
echo c > "$store/Audios/Other.mid"
"$3" --store "$store" --link "$store/port" > /dev/null &
sim=$!
for _ in $(seq 100); do [[ -e "$store/port" ]] && break; sleep 0.1; done
expect "Beep one.wav Bell.mid " zorvak-cli --port "$store/port" get Audios B
