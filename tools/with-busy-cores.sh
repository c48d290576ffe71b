#!/usr/bin/env bash
# Runs a command while every core is held busy, as on a laptop with a build
# and a browser beside the tests:
#
#     bash tools/with-busy-cores.sh bash tools/test.sh
#
# One busy loop per core, each ended by its own process id when the command
# ends, fails or is interrupted. Exits with the command's status.
set -euo pipefail

if (($# == 0)); then
  echo "Usage: $0 command [argument...]" >&2
  exit 2
fi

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

for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  loops+=($!)
done

"$@"
