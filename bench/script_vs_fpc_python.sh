#!/usr/bin/env bash
# Times the script engine against Free Pascal (fpc -O2) and CPython on the
# same programs (bench/script/*.bs, *.pas, *.py) and prints the ratios.
#
#   bench/script_vs_fpc_python.sh [path/to/brixa-cli]
#
# The default brixa-cli is the release build in build/release-script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cli="${1:-$here/../build/release-script/cli/brixa-cli}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# seconds COMMAND...: runs the command (output to $work/out) and prints the CPU
# time it took (user + system), which other work on the machine disturbs less
# than wall time.
seconds() {
  local TIMEFORMAT='%U %S'
  { time "$@" >"$work/out"; } 2>"$work/time"
  awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}

printf '%-8s %10s %10s %10s %12s %12s\n' program brixa fpc python3 brixa/fpc brixa/python
for name in sieve fib; do
  fpc -O2 -o"$work/$name" "$here/script/$name.pas" >/dev/null
  t_brixa=$(seconds "$cli" script "$here/script/$name.bs")
  expected=$(grep -v -e '^Compil' -e '^Succesfully' "$work/out")
  t_fpc=$(seconds "$work/$name")
  [ "$(cat "$work/out")" = "$expected" ] || { echo "$name: fpc printed $(cat "$work/out"), brixa $expected" >&2; exit 1; }
  t_py=$(seconds python3 "$here/script/$name.py")
  [ "$(cat "$work/out")" = "$expected" ] || { echo "$name: python printed $(cat "$work/out"), brixa $expected" >&2; exit 1; }
  awk -v n="$name" -v b="$t_brixa" -v f="$t_fpc" -v p="$t_py" \
    'BEGIN { printf "%-8s %9.3fs %9.3fs %9.3fs %11.1fx %11.2fx\n", n, b, f, p, b / (f > 0 ? f : 0.001), b / p }'
done
