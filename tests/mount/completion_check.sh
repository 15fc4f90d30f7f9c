#!/usr/bin/env bash
# zorvak-mount's bash completion offers the options, a few FUSE options after -o (also after a
# comma) and folders for the mount point. Usage: completion_check.sh COMPLETION_FILE
set -euo pipefail
source "$1"

complete_line() {  # the words, the last being completed; prints the candidates
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zorvak_mount
    [[ ${#COMPREPLY[@]} -eq 0 ]] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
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

expect "--port " zorvak-mount --p
expect "--version " zorvak-mount --port /dev/x --v
expect "allow_other allow_root auto_unmount " zorvak-mount -o a
expect "--force --foreground " zorvak-mount --f
expect "allow_other,ro " zorvak-mount -o allow_other,r
expect "" zorvak-mount --timeout ""

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/phone" "$folder/phone-old"
touch "$folder/phone.txt"
expect "$folder/phone $folder/phone-old " zorvak-mount --port /dev/x "$folder/ph"
