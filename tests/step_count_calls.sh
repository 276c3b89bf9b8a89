#!/usr/bin/env bash
# Checks that the core calls nothing out of counted code but the routines
# the counting runtime wraps and the calls tests/step_count_calls.txt lists:
# a call of a libc routine or a compiled part of the standard library that
# walks bytes unwrapped would run its loop for 0 steps.
#
#   tests/step_count_calls.sh NM CALLS_FILE ARCHIVE RUNTIME_OBJECT WRAPPED...
set -euo pipefail
nm=$1 calls=$2 archive=$3 runtime=$4
shift 4
declare -A wrapped
for name in "$@"; do wrapped[$name]=1; done
patterns=()
while read -r line; do
  [[ -z $line || $line == \#* ]] || patterns+=("$line")
done <"$calls"

# The symbols the archive's objects use and neither they nor the counting
# runtime define.
defined=$("$nm" --defined-only "$archive" "$runtime" | awk 'NF == 3 { print $3 }' | sort -u)
used=$("$nm" --undefined-only "$archive" | awk 'NF == 2 { print $2 }' | sort -u)
unknown=()
while read -r symbol; do
  [[ -n $symbol && -z ${wrapped[$symbol]:-} ]] || continue
  listed=
  for p in "${patterns[@]}"; do
    # shellcheck disable=SC2053  # a pattern, not a string
    if [[ $symbol == $p ]]; then
      listed=1
      break
    fi
  done
  [[ -n $listed ]] || unknown+=("$symbol")
done < <(comm -23 <(echo "$used") <(echo "$defined"))

if [[ ${#unknown[@]} -gt 0 ]]; then
  echo "the core calls, out of counted code, what the step count does not see:"
  for symbol in "${unknown[@]}"; do
    echo "  $symbol  ($(echo "$symbol" | c++filt 2>/dev/null || echo "$symbol"))"
  done
  echo "wrap each in tests/step_count_runtime.cc (and CMakeLists.txt), or list it in $calls"
  echo "if its cost does not grow with the data"
  exit 1
fi
echo "the core's calls out of counted code: all wrapped or listed"
