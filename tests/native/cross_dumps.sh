#!/usr/bin/env bash
# The show built for another CPU, run under its emulator, against the native build's show: the
# same key scripts must give the same screen dumps, byte for byte. Each seed runs 20,000 frames,
# so that re-populations (1 in 1,000 a frame: about 20 a run) change the crowd many times over;
# the examples' faces, and a 255 x 200 face that the buffers' end cuts at every place an actor
# can take, so that every row entry and the cut row's records are drawn.
#
#   cross_dumps.sh EMULATOR CROSS_TUMBLEMOB NATIVE_TUMBLEMOB EXAMPLES_DIR FACES
# FACES: "examples" for the examples' faces, "big" for the big face.
set -euo pipefail
emulator=$1 faces=$5
cross=$(realpath "$2") native=$(realpath -m "$3") examples=$(realpath "$4")
if [ ! -x "$native" ]; then
    echo "no native show at $native: build the native tree first (cmake --workflow --preset ci)," \
        "or name it with -DFACES_NATIVE_DIR=..." >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/faces-cross-dumps-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The frames at which each run dumps the screen.
frames=(1 2 50 700 2500 6000 12000 20000)
script() {
    local previous=0
    for f in "${frames[@]}"; do
        echo "wait $((f - previous))"
        echo "dump at$f.dump"
        previous=$f
    done
    echo "type q"
}

# A 255 x 200 face of opaque runs of every length between transparent ones, in changing
# colours, and solid stretches.
big_face() {
    python3 - "$1" <<'EOF'
import sys
w, h = 255, 200
pixels = bytearray()
for y in range(h):
    x = 0
    run = 1 + y % 37
    while x < w:
        for k in range(min(run, w - x)):
            pixels.append(0 if (x // run) % 3 == 2 else (1 + (x * 7 + y * 3 + k) % 254 if y % 4 else 9))
            x += 1
        run = 1 + (run * 5 + y) % 61
open(sys.argv[1], 'wb').write(bytes([w, h]) + pixels)
EOF
}

failed=0
checked=0
for seed in 1 7 31337 4294967295; do
    case_dir=$work/$faces-$seed
    for side in native cross; do
        mkdir -p "$case_dir/$side"
        cp "$examples"/*.fac "$examples"/x.col "$examples"/faces.dat "$case_dir/$side/"
        if [ "$faces" = big ]; then
            big_face "$case_dir/$side/big.fac"
            printf 'big.fac\r\n' > "$case_dir/$side/faces.dat"
        fi
        script > "$case_dir/keys.txt"
    done
    rc_native=0 rc_cross=0
    (cd "$case_dir/native" && "$native" --headless --seed "$seed" --script ../keys.txt \
        > out.txt 2> err.txt) || rc_native=$?
    (cd "$case_dir/cross" && "$emulator" "$cross" --headless --seed "$seed" \
        --script ../keys.txt > out.txt 2> err.txt) || rc_cross=$?
    if [ "$rc_native" != 0 ] || [ "$rc_cross" != 0 ]; then
        echo "$faces, seed $seed: exit codes $rc_native (native) and $rc_cross (cross)"
        cat "$case_dir/native/err.txt" "$case_dir/cross/err.txt"
        failed=1
        continue
    fi
    for f in "${frames[@]}"; do
        if ! cmp -s "$case_dir/native/at$f.dump" "$case_dir/cross/at$f.dump"; then
            echo "$faces, seed $seed: the dump at frame $f differs"
            failed=1
        fi
        checked=$((checked + 1))
    done
    cmp -s "$case_dir/native/out.txt" "$case_dir/cross/out.txt" ||
        { echo "$faces, seed $seed: the sign-off differs"; failed=1; }
done
if [ "$failed" != 0 ]; then exit 1; fi
echo "$checked dumps equal, byte for byte"
