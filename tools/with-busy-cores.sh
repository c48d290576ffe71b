#!/usr/bin/env bash
# Runs a command while every core is held busy, as on a laptop with a build
# and a browser beside the tests:
#
#     bash tools/with-busy-cores.sh bash tools/test.sh
#
# One busy loop per core, or as many as --loops gives, for a machine busier
# still (twice as many loops as cores: --loops $((2 * $(nproc)))). Each loop
# is ended by its own process id when the command ends, fails or is
# interrupted. Exits with the command's status.
set -euo pipefail

usage() {
  echo "Usage: $0 [--loops count] command [argument...]" >&2
  exit 2
}

count=$(nproc)
if (($# >= 1)) && [[ $1 == --loops ]]; then
  (($# >= 2)) && [[ $2 =~ ^[1-9][0-9]*$ ]] || usage
  count=$2
  shift 2
fi
(($# > 0)) || usage

loops=()
end_loops() {
  if ((${#loops[@]})); then
    kill "${loops[@]}" 2>/dev/null || true
    wait "${loops[@]}" 2>/dev/null || true
  fi
  loops=()
}
trap end_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq "$count"); do
  (while :; do :; done) &
  loops+=($!)
done

"$@"
