#!/usr/bin/env bash
# Times every bench/programs/NAME.vek, run by vek_run_document, against its
# Python twin NAME.py. Both must print the same text. Prints the best wall
# time of each over the repetitions and the ratio VEK / Python.
#
#   bench/compare.sh [BUILD_DIR] [REPETITIONS]      defaults: ./build and 5
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
repetitions=${2:-5}
runner=$build/tests/vek_run_document
python=${PYTHON:-python3}
unlimited=(--budget-millions 100000)

if [[ ! -x $runner ]]; then
    echo "compare.sh: no $runner; build the tests first" >&2
    exit 2
fi

# Best wall time of the command, in microseconds, over the repetitions.
best_microseconds() {
    local best="" start end elapsed
    for ((run = 0; run < repetitions; ++run)); do
        start=$(date +%s%N)
        "$@" > /dev/null 2>&1
        end=$(date +%s%N)
        elapsed=$(((end - start) / 1000))
        if [[ -z $best || $elapsed -lt $best ]]; then
            best=$elapsed
        fi
    done
    echo "$best"
}

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

status=0
printf '%-16s %12s %12s %12s\n' program "VEK ms" "Python ms" "VEK/Python"
for program in "$here"/programs/*.vek; do
    name=$(basename "$program" .vek)
    twin=${program%.vek}.py
    if ! vek_output=$("$runner" "$program" "${unlimited[@]}" 2> "$errors") \
        || ! python_output=$("$python" "$twin" 2>> "$errors"); then
        echo "$name: run failed: $(tail -n 1 "$errors")" >&2
        status=1
        continue
    fi
    if [[ $vek_output != "$python_output" ]]; then
        echo "$name: outputs differ: VEK \"$vek_output\", Python \"$python_output\"" >&2
        status=1
        continue
    fi
    vek_time=$(best_microseconds "$runner" "$program" "${unlimited[@]}")
    python_time=$(best_microseconds "$python" "$twin")
    awk -v name="$name" -v v="$vek_time" -v p="$python_time" \
        'BEGIN { printf "%-16s %12.1f %12.1f %12.2f\n", name, v / 1000, p / 1000, v / p }'
done
exit $status
