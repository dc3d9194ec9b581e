#!/usr/bin/env bash
# make soak: the monkey over every scene of the build list, ROUNDS times in one process, with the
# resident memory printed after each scene and each round. Fails when the monkey fails, or when
# the memory after the last round exceeds that after the second (the first fills the caches) by
# more than a tenth.
set -euo pipefail
bin=$1 rounds=${2:-8} actions=${3:-3000}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$bin" --monkey "$actions" --rounds "$rounds" --seed "${SOAK_SEED:-1}" --data-dir out/soak-data --fresh-data 2>/dev/null |
  tee "$log" | grep -E "^monkey: (round|.*(FAILED|resident))"
mapfile -t mb < <(sed -n 's/^monkey: round [0-9]* of [0-9]*: resident \([0-9]*\) MB$/\1/p' "$log")
if [ "${#mb[@]}" -lt 2 ]; then
  echo "soak: fewer than two rounds ran" >&2
  exit 1
fi
second=${mb[1]} last=${mb[-1]}
echo "soak: resident ${second} MB after round 2, ${last} MB after round ${#mb[@]}"
if [ "$last" -gt $((second + second / 10)) ]; then
  echo "soak: resident memory grew by more than a tenth" >&2
  exit 1
fi
