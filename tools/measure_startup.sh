#!/usr/bin/env bash
# measure_startup.sh: the start-up figures of the game against the bare SDL reference programs in bench/baseline.
# Usage: [LEVEL=scene] [BASELINES=dir] tools/measure_startup.sh [BUILD_DIR] [RUNS]
#   1. headless: `sixrealms --headless --scene LEVEL --seconds 0` against sdl_libraries_only (target: 1.3x);
#   2. window: `sixrealms --scene LEVEL --seconds 0` (one presented frame) against sdl_first_frame: the time from
#      main() to the first presented frame (target: 1.15x), and the whole process beside it (which also holds the
#      teardown: without a sound card SDL's audio shutdown alone waits up to 0.1 s for its device watcher);
#   3. window peak memory against sdl_first_frame's (target: 1.2x).
# The window parts run under xvfb-run when there is no display. Uses hyperfine when installed, else a timed loop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
runs=${2:-40}
level=${LEVEL:-LevelForest_01_Scene}
game="$build/app/sixrealms"
baselines=${BASELINES:-"$build/bench"}  # the reference programs of another build may serve, e.g. for older games
libs_only="$baselines/sdl_libraries_only"
first_frame="$baselines/sdl_first_frame"
for program in "$game" "$libs_only" "$first_frame"; do
    if [[ ! -x "$program" ]]; then
        echo "measure_startup: $program is missing (build with the window and the benchmarks on)" >&2
        exit 2
    fi
done
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
headless=("$game" --headless --scene "$level" --seconds 0 --data-dir "$data")
windowed=("$game" --scene "$level" --seconds 0 --data-dir "$data")

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${MEASURE_UNDER_XVFB:-}" ]]; then
    exec env MEASURE_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$build" "$runs"
fi

# Mean wall time of a command in milliseconds over $runs runs (after a few warm-up runs).
mean_ms() {
    if command -v hyperfine >/dev/null; then
        local json
        json=$(mktemp)
        hyperfine -N --warmup 5 --runs "$runs" --export-json "$json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1
        python3 -c 'import json,sys; print("%.2f" % (1000 * json.load(open(sys.argv[1]))["results"][0]["mean"]))' "$json"
        rm -f "$json"
        return
    fi
    local i start end
    for i in 1 2 3 4 5; do "$@" >/dev/null 2>&1; done
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1; done
    end=$(date +%s%N)
    python3 -c "print('%.2f' % (($end - $start) / 1e6 / $runs))"
}

# Median peak resident memory in KiB over 9 runs.
peak_kib() {
    local i samples=()
    for i in 1 2 3 4 5 6 7 8 9; do
        /usr/bin/time -o "$data/peak" -f '%M' "$@" >/dev/null 2>&1
        samples+=("$(tail -n 1 "$data/peak")")
    done
    printf '%s\n' "${samples[@]}" | sort -n | sed -n 5p
}

# Median of "first frame N ms after start" (--profile; the game's and the reference's) over 9 runs.
first_frame_ms() {
    local i samples=()
    for i in 1 2 3 4 5 6 7 8 9; do
        samples+=("$("$@" --profile 2>&1 | sed -n 's/.*first frame \([0-9.]*\) ms after start.*/\1/p')")
    done
    printf '%s\n' "${samples[@]}" | sort -n | sed -n 5p
}

# compare LABEL UNIT TARGET MEASURE GAME_COMMAND... -- REFERENCE_COMMAND...: one line with both figures and their ratio.
compare() {
    local label=$1 unit=$2 target=$3 measure=$4
    shift 4
    local game_command=() reference_command=()
    while [[ $1 != -- ]]; do game_command+=("$1"); shift; done
    shift
    reference_command=("$@")
    local reference game_figure
    reference=$("$measure" "${reference_command[@]}")
    game_figure=$("$measure" "${game_command[@]}")
    echo "$label: $game_figure $unit against $reference $unit, ratio" \
        "$(python3 -c "print('%.2f' % ($game_figure / $reference))") (target $target)"
}

echo "level $level, $runs runs each"
compare "headless --seconds 0, whole process, against SDL libraries only" ms 1.3 mean_ms "${headless[@]}" -- "$libs_only"
compare "window, first presented frame after main(), against bare SDL" ms 1.15 first_frame_ms "${windowed[@]}" -- \
    "$first_frame"
compare "window, one frame, whole process, against bare SDL" ms 1.15 mean_ms "${windowed[@]}" -- "$first_frame"
compare "window peak memory against bare SDL" KiB 1.2 peak_kib "${windowed[@]}" -- "$first_frame"
