#!/usr/bin/env bash
# measure_startup.sh: the start-up figures of the game against the bare SDL reference programs in bench/baseline.
# Usage: [LEVEL=scene] [BASELINES=dir] tools/measure_startup.sh [BUILD_DIR] [RUNS]
#   1. headless: `sixrealms --headless --scene LEVEL --seconds 0` against sdl_libraries_only, whole process from
#      exec to exit (target: 1.3x);
#   2. window: `sixrealms --scene LEVEL --seconds 0` (one presented frame) against sdl_first_frame:
#      a. from exec (dynamic loading included) to the first presented frame (target: 1.15x): both programs print,
#         with --profile, the moment they presented it on the steady clock, and this script counts from the
#         moment it started them;
#      b. the whole process, exec to exit (target: 1.15x);
#   3. window peak memory (the maximum resident set) against sdl_first_frame's (target: 1.2x).
# Every figure is the median over RUNS runs of each program, the game's and the reference's runs taking turns, so
# that the load of a shared machine falls on both alike; the first few runs of each only warm the caches. With
# hyperfine installed, its means of the two whole-process figures follow as a cross-check.
# The window parts run under xvfb-run when there is no display.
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

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${MEASURE_UNDER_XVFB:-}" ]]; then
    exec env MEASURE_UNDER_XVFB=1 LEVEL="$level" BASELINES="$baselines" \
        xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$build" "$runs"
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
headless=("$game" --headless --scene "$level" --seconds 0 --data-dir "$data")
windowed=("$game" --scene "$level" --seconds 0 --data-dir "$data" --profile)

echo "level $level, medians of $runs runs each, the game's and the reference's runs taking turns"
python3 - "$runs" "$data" "${headless[@]}" ";" "$libs_only" ";" "${windowed[@]}" ";" "$first_frame" --profile <<'PY'
import os, re, statistics, sys, time

runs = int(sys.argv[1])
data = sys.argv[2]
commands = [[]]
for argument in sys.argv[3:]:
    if argument == ";":
        commands.append([])
    else:
        commands[-1].append(argument)
headless, libs_only, windowed, first_frame = commands
warm_up = 3
presented = re.compile(r"first frame [0-9.]+ ms after start \(at ([0-9.]+) ms on the steady clock\)")


def run_once(command):
    """Wall time exec to exit (ms), exec to first presented frame (ms or None), peak resident set (KiB)."""
    err_path = os.path.join(data, "stderr")
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    started = time.monotonic_ns()
    pid = os.posix_spawn(command[0], command, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    ended = time.monotonic_ns()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("measure_startup: %s failed:\n%s" % (" ".join(command), open(err_path).read()))
    found = presented.search(open(err_path).read())
    shown = float(found.group(1)) - started / 1e6 if found else None
    return (ended - started) / 1e6, shown, usage.ru_maxrss


def measure(game, reference):
    """Per figure, the median of the game's runs and of the reference's."""
    samples = {"game": [], "reference": []}
    for turn in range(warm_up + runs):
        order = [("game", game), ("reference", reference)]
        for name, command in order if turn % 2 == 0 else reversed(order):
            figures = run_once(command)
            if turn >= warm_up:
                samples[name].append(figures)
    medians = {}
    for name, rows in samples.items():
        columns = list(zip(*rows))
        medians[name] = [statistics.median(column) if None not in column else None for column in columns]
    return medians["game"], medians["reference"]


def line(label, game, reference, unit, target, game_name, reference_name):
    if game is None or reference is None:
        missing = game_name if game is None else reference_name
        print("%s: not measured (%s prints no presented moment with --profile)" % (label, missing))
        return
    figure = "%.0f" if unit == "KiB" else "%.1f"
    print(("%s: %s " + figure + " %s, %s " + figure + " %s, ratio %.2f (target %s)")
          % (label, game_name, game, unit, reference_name, reference, unit, game / reference, target))


game, reference = measure(headless, libs_only)
line("headless --seconds 0, whole process (exec to exit)", game[0], reference[0], "ms", "1.3", "game",
     "SDL libraries only")
game, reference = measure(windowed, first_frame)
line("window, exec to first presented frame", game[1], reference[1], "ms", "1.15", "game", "bare SDL")
line("window, one frame, whole process (exec to exit)", game[0], reference[0], "ms", "1.15", "game", "bare SDL")
line("window peak memory", game[2], reference[2], "KiB", "1.2", "game", "bare SDL")
PY

if command -v hyperfine >/dev/null; then
    # Means over all runs of one program, then all runs of the other: more exposed to a shared machine's drift.
    hyperfine_mean_ms() {
        local json
        json=$(mktemp)
        hyperfine -N --warmup 5 --runs "$runs" --export-json "$json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1
        python3 -c 'import json,sys; print("%.1f" % (1000 * json.load(open(sys.argv[1]))["results"][0]["mean"]))' "$json"
        rm -f "$json"
    }
    cross_check() {
        local label=$1 game_ms reference_ms
        shift
        local game_command=()
        while [[ $1 != -- ]]; do game_command+=("$1"); shift; done
        shift
        reference_ms=$(hyperfine_mean_ms "$@")
        game_ms=$(hyperfine_mean_ms "${game_command[@]}")
        echo "hyperfine means, $label: game $game_ms ms, reference $reference_ms ms," \
            "ratio $(python3 -c "print('%.2f' % ($game_ms / $reference_ms))")"
    }
    cross_check "headless whole process" "${headless[@]}" -- "$libs_only"
    cross_check "window whole process" "${windowed[@]}" -- "$first_frame" --profile
fi
