#!/usr/bin/env bash
# Each code generator against the record interpreter under emulation, in one run: the x86-64
# build's face_bench under qemu-x86_64 and the AArch64 build's under qemu-aarch64, DrawFace/native
# against DrawFace/records, the two programs taking turns for ROUNDS rounds. Prints each round,
# then the medians of both ratios (how many times faster the native code draws than the
# interpreter) and whether the AArch64 generator's is at least the x86-64 one's; exits 1 when it
# is not or when a benchmark reports an error. Emulation flattens both: see bench/README.md.
#
#   bench/emulated_ratio.sh [X86_64_BUILD] [AARCH64_BUILD] [ROUNDS]
#   (defaults: build-ci, build-aarch64, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
x86_build=${1:-build-ci} arm_build=${2:-build-aarch64} rounds=${3:-5}
for f in "$x86_build/bench/face_bench" "$arm_build/bench/face_bench"; do
    [ -x "$f" ] || { echo "no $f: build it first (see bench/README.md)" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/faces-emulated-ratio-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run of the two DrawFace benchmarks; the JSON report goes to the file named.
draw() { # emulator, face_bench, report
    "$1" "$2" --benchmark_filter='^DrawFace/(native|records)$' --benchmark_min_time=0.2 \
        --benchmark_format=json > "$3" 2> /dev/null
}

for ((r = 1; r <= rounds; r++)); do
    draw qemu-x86_64 "$x86_build/bench/face_bench" "$work/x86_64-$r.json"
    draw qemu-aarch64 "$arm_build/bench/face_bench" "$work/aarch64-$r.json"
done

python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
ratios = {'x86_64': [], 'aarch64': []}
failed = False
for r in range(1, rounds + 1):
    line = []
    for arch in ratios:
        report = json.load(open(f'{work}/{arch}-{r}.json'))
        times = {}
        for b in report['benchmarks']:
            if b.get('error_occurred'):
                print(f"{arch}: {b['name']}: {b.get('error_message')}")
                failed = True
            times[b['name']] = b['cpu_time']
        ratio = times['DrawFace/records'] / times['DrawFace/native']
        ratios[arch].append(ratio)
        line.append(f"{arch}: native {times['DrawFace/native']:.0f} ns, records "
                    f"{times['DrawFace/records']:.0f} ns, {ratio:.2f}x")
    print(f'round {r}: ' + '; '.join(line))
x86, arm = statistics.median(ratios['x86_64']), statistics.median(ratios['aarch64'])
print(f'x86-64 generator under qemu-x86_64:  DrawFace/native {x86:.2f}x faster than DrawFace/records')
print(f'AArch64 generator under qemu-aarch64: DrawFace/native {arm:.2f}x faster than DrawFace/records')
met = arm >= x86
print(f'goal (AArch64 at least as many times faster as x86-64): {"met" if met else "NOT met"} '
      f'({arm / x86:.2f} of the x86-64 ratio)')
sys.exit(0 if met and not failed else 1)
EOF
