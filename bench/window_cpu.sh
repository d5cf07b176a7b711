#!/usr/bin/env bash
# The window's cost at the PC's pace: runs the show on the example faces in a window on a private
# Xvfb display (a 1280 x 1024 screen) for a fixed number of frames (420 at the VGA's 70 a second,
# plus the start-up scatter: about 7 seconds), once for each aspect and scale, and prints the
# CPU seconds the program used (its own threads, the software renderer's included) and their
# share of one core over the run. With RUNS above 1 every configuration runs that many times,
# the runs of all configurations interleaved, and the median run of each is printed.
#
#   bench/window_cpu.sh [BUILD_DIR] [FRAMES] [RUNS]   (defaults: build, 420, 1)
#
# The seed is fixed, so every run draws the same dots, the same motion and the same
# re-populations; "default" is the scale the program picks itself for this screen.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
frames=${2:-420}
runs=${3:-1}
show="$root/$build/show/tumblemob"
[ -x "$show" ] || { echo "no $show: build it first" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.05
done
export DISPLAY=":$display"

cp "$root"/examples/*.fac "$root"/examples/x.col "$root"/examples/faces.dat "$work/"
printf 'wait %s\ntype q\n' "$frames" > "$work/run.keys"

configs=()
for aspect in 4:3 square; do
    for scale in default 1 2 3; do configs+=("$aspect $scale"); done
done
for run in $(seq "$runs"); do
    for config in "${configs[@]}"; do
        read -r aspect scale <<< "$config"
        args=(--speed pc --seed 7 --aspect "$aspect" --script "$work/run.keys")
        [ "$scale" = default ] || args+=(--scale "$scale")
        (cd "$work" && /usr/bin/time -f '%e %U %S' -o "$work/time" "$show" "${args[@]}" \
            > /dev/null 2> "$work/stderr") || { cat "$work/stderr" >&2; exit 1; }
        read -r elapsed user system < "$work/time"
        echo "$elapsed $(awk -v u="$user" -v y="$system" 'BEGIN { print u + y }')" \
            >> "$work/${aspect/:/by}-$scale"
    done
done

printf '%-8s %-8s %8s %8s %8s\n' aspect scale elapsed cpu share
for config in "${configs[@]}"; do
    read -r aspect scale <<< "$config"
    sort -g -k2 "$work/${aspect/:/by}-$scale" | awk -v a="$aspect" -v s="$scale" -v n="$runs" \
        'NR == int((n + 1) / 2) { printf "%-8s %-8s %7.2fs %7.2fs %7.1f%%\n", a, s, $1, $2, 100 * $2 / $1 }'
done
