#!/usr/bin/env bash
# The guard CI wraps the suite in: it passes an untouched run, keeps a failed run's status, and
# fails a run that changed the mode, owner or kind of a watched file, naming that file. It is
# pointed at files of its own here; the real list is the system's.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
guard="$PWD/scripts/guard-system-files"
mkfifo "$work/pipe"
touch "$work/file" "$work/other"
mkdir "$work/folder"
chmod 644 "$work/file" "$work/other"
export GUARDED_FILES="$work/file $work/folder $work/pipe $work/other"

expect() {  # expect STATUS WHAT COMMAND...: runs the guard over COMMAND
  local want=$1 what=$2 status=0
  shift 2
  "$guard" "$@" 2>"$work/report" || status=$?
  if [ "$status" -ne "$want" ]; then
    echo "$what: status $status, wanted $want" >&2
    cat "$work/report" >&2
    exit 1
  fi
}
named() {  # named TEXT: the last report names TEXT
  grep -qF -- "$1" "$work/report" || { echo "report lacks '$1':" >&2; cat "$work/report" >&2; exit 1; }
}

expect 0 "untouched" true
expect 0 "contents written" bash -c "echo x >'$work/file'; touch '$work/folder/new'"
expect 7 "failed run" bash -c 'exit 7'

expect 1 "mode changed" chmod 766 "$work/file"
named "$work/file: regular file, mode 644"
named "mode 766"
grep -qF "$work/other" "$work/report" && { echo "unchanged file named" >&2; exit 1; }
chmod 644 "$work/file"

expect 1 "kind changed" bash -c "rm '$work/pipe' && touch '$work/pipe'"
named "$work/pipe: fifo"
expect 1 "removed" rm -r "$work/folder"
named "missing"
expect 3 "failed run that changed a file" bash -c "chmod 600 '$work/other'; exit 3"
named "$work/other"

if [ "$(id -u)" -eq 0 ]; then
  expect 1 "owner changed" chown 4243:4242 "$work/other"
  named "owner root:root"
fi
echo "guard: all cases passed"
