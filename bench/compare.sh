#!/usr/bin/env bash
# Times every bench/programs/NAME.vek, run by vek_run_document with the
# document's own unlimited budget, against its twins NAME.py run by
# /usr/bin/python3 and NAME.lua run by /usr/bin/lua5.4, whole processes as a
# user starts them. After one untimed round, the runs alternate VEK, CPython,
# Lua, VEK, ...; every run must succeed and print the same text as the others.
# The first table shows the median wall time of each and the ratios.
#
# The second table shows how much a 200,000-element int64 array
# (bench/memory/int64_array, which prints its size first: the element count
# of the bytes per element) grows each interpreter's peak resident memory
# over the same interpreter's peak on a trivial program
# (bench/memory/trivial), as medians of alternated runs under bench_peak_rss.
#
# The interpreters run with -E, so the caller's PYTHON* and LUA_* variables
# change nothing. Clock readings come from bash's EPOCHREALTIME, which starts
# no process of its own inside the timed interval.
#
#   bench/compare.sh [BUILD_DIR] [REPETITIONS]      defaults: ./build and 7
#
# BUILD_DIR needs the tests and -DVEK_WITH_BENCHMARKS=ON. Exit code 0 when
# every program ran, 1 when one failed or printed other text than its twins,
# 2 when something needed is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
repetitions=${2:-7}
runner=$build/tests/vek_run_document
peak_tool=$build/bench/bench_peak_rss
python=/usr/bin/python3
lua=/usr/bin/lua5.4

refuse() {
    echo "compare.sh: $*" >&2
    exit 2
}

[[ -n ${EPOCHREALTIME:-} ]] || refuse "needs bash 5 or later (EPOCHREALTIME)"
[[ $repetitions =~ ^[1-9][0-9]*$ ]] || refuse "REPETITIONS must be a positive whole number, not '$repetitions'"
[[ -x $runner ]] || refuse "no $runner; build the tests first"
[[ -x $peak_tool ]] || refuse "no $peak_tool; configure $build with -DVEK_WITH_BENCHMARKS=ON and build it"
[[ -x $python ]] || refuse "no $python; install python3 (a version manager's python is not used)"
[[ -x $lua ]] || refuse "no $lua; install lua5.4"

# Figures are read and written with a point, whatever the caller's locale.
awk() {
    LC_ALL=C command awk "$@"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

# Sets `twin_command` to the command line that runs BASE's twin in LANGUAGE.
set_command() {
    local language=$1 base=$2
    case $language in
        vek) twin_command=("$runner" "$base.vek") ;;
        python) twin_command=("$python" -E "$base.py") ;;
        lua) twin_command=("$lua" -E "$base.lua") ;;
    esac
}

# Every twin of BASE exists and the VEK document asks for an unlimited budget.
check_twins() {
    local base=$1 extension
    for extension in vek py lua; do
        if [[ ! -f $base.$extension ]]; then
            echo "$(basename "$base"): no $(basename "$base").$extension" >&2
            return 1
        fi
    done
    if ! grep -Eq '"budget_unlimited"[[:space:]]*:[[:space:]]*true' "$base.vek"; then
        echo "$(basename "$base").vek: \"budget_unlimited\": true is missing" >&2
        return 1
    fi
}

# Runs one program with stdout to OUTPUT and stderr to $scratch/errors and
# prints its wall time in microseconds (EPOCHREALTIME without its point,
# which is a comma in some locales); fails when the program fails or its
# output differs from EXPECTED (when EXPECTED is given).
timed_run() {
    local output=$1 expected=$2 start end
    shift 2
    start=$EPOCHREALTIME
    if ! "$@" < /dev/null > "$output" 2> "$scratch/errors"; then
        echo "$* failed:" >&2
        tail -n 20 "$scratch/errors" >&2
        return 1
    fi
    end=$EPOCHREALTIME
    if [[ -n $expected ]] && ! cmp -s "$output" "$expected"; then
        echo "$* printed \"$(head -c 200 "$output")\", expected \"$(head -c 200 "$expected")\"" >&2
        return 1
    fi
    echo $((10#${end//[.,]/} - 10#${start//[.,]/}))
}

# Runs one program under bench_peak_rss and prints its peak resident KiB;
# fails like timed_run.
peak_run() {
    local output=$1 expected=$2
    shift 2
    if ! "$peak_tool" "$@" < /dev/null > "$output" 2> "$scratch/errors"; then
        echo "$* failed:" >&2
        grep -v '^peak resident KiB: ' "$scratch/errors" | tail -n 20 >&2
        return 1
    fi
    if [[ -n $expected ]] && ! cmp -s "$output" "$expected"; then
        echo "$* printed \"$(head -c 200 "$output")\", expected \"$(head -c 200 "$expected")\"" >&2
        return 1
    fi
    tail -n 1 "$scratch/errors" | awk '/^peak resident KiB: [0-9]+$/ { print $4; found = 1 } END { exit !found }'
}

# The median of the numbers given as arguments.
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One untimed round of BASE's three twins with MEASURE (timed_run or
# peak_run): the VEK output becomes $scratch/expected and the twins must match it.
reference_round() {
    local measure=$1 base=$2 language
    local -a twin_command
    set_command vek "$base"
    "$measure" "$scratch/expected" "" "${twin_command[@]}" > /dev/null || return 1
    for language in python lua; do
        set_command "$language" "$base"
        "$measure" "$scratch/output" "$scratch/expected" "${twin_command[@]}" > /dev/null || return 1
    done
}

# Alternated rounds of BASE's three twins with MEASURE; prints three medians
# (VEK, CPython, Lua).
measured_rounds() {
    local measure=$1 base=$2 round language
    local -a twin_command
    local -A figures=([vek]="" [python]="" [lua]="")
    reference_round "$measure" "$base" || return 1
    for ((round = 0; round < repetitions; ++round)); do
        for language in vek python lua; do
            set_command "$language" "$base"
            figures[$language]+=" $("$measure" "$scratch/output" "$scratch/expected" "${twin_command[@]}")" || return 1
        done
    done
    # Unquoted on purpose: each list splits into its figures.
    echo "$(median ${figures[vek]}) $(median ${figures[python]}) $(median ${figures[lua]})"
}

echo "$("$python" -E --version), $("$lua" -v | awk '{ print $1, $2 }'); medians of $repetitions alternated runs"
echo
printf '%-16s %10s %10s %10s %12s %9s\n' program "VEK ms" "CPython ms" "Lua ms" "VEK/CPython" "VEK/Lua"
for program in "$here"/programs/*.vek; do
    base=${program%.vek}
    name=$(basename "$base")
    if ! check_twins "$base" || ! medians=$(measured_rounds timed_run "$base"); then
        echo "$name: not measured" >&2
        status=1
        continue
    fi
    read -r vek_time python_time lua_time <<< "$medians"
    awk -v name="$name" -v v="$vek_time" -v p="$python_time" -v l="$lua_time" \
        'BEGIN { printf "%-16s %10.1f %10.1f %10.1f %12.2f %9.2f\n", name, v / 1000, p / 1000, l / 1000, v / p, v / l }'
done

echo
echo "Peak resident memory: int64_array over trivial"
printf '%-10s %12s %12s %12s %14s\n' language "trivial KiB" "array KiB" "growth KiB" "bytes/element"
if check_twins "$here/memory/trivial" && check_twins "$here/memory/int64_array" \
    && trivial=$(measured_rounds peak_run "$here/memory/trivial") \
    && array=$(measured_rounds peak_run "$here/memory/int64_array") \
    && elements=$(awk 'NR == 1 && $1 ~ /^[1-9][0-9]*$/ { print $1 }' "$scratch/expected") && [[ -n $elements ]]; then
    read -r -a trivial_peaks <<< "$trivial"
    read -r -a array_peaks <<< "$array"
    languages=(VEK CPython Lua)
    for index in 0 1 2; do
        awk -v language="${languages[index]}" -v t="${trivial_peaks[index]}" -v a="${array_peaks[index]}" -v n="$elements" \
            'BEGIN { printf "%-10s %12.0f %12.0f %12.0f %14.1f\n", language, t, a, a - t, (a - t) * 1024 / n }'
    done
else
    echo "memory: not measured" >&2
    status=1
fi
exit $status
