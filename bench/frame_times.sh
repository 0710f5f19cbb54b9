#!/bin/sh
# Plays each scene of the scene table headlessly with every frame drawn (--frame-times) and prints one
# table of the frames each scene sums up: frames, median, 99th percentile and worst total in ms, frames
# over 16.7 ms, and the worst update and draw. Usage: bench/frame_times.sh [BUILD_DIR] [SCENES]
# (defaults build-rel and bench/frame_scenes.txt). Use a release build: a debug one measures the sanitizers.
# Frames are paced 1/60 s apart as in a window (--frame-pace), so pictures decoded on other threads have
# the time they would have; PACE= (empty) runs them back to back, which takes less time but leaves the
# decoding threads behind.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-rel}
scenes=${2:-$here/frame_scenes.txt}
program=$build/host/desktop/velmora
[ -x "$program" ] || { echo "frame_times: no program at $program (build it first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start='4.5 down 384 512; 4.55 up 384 512'
pace=${PACE---frame-pace}

printf '%-18s %6s %9s %9s %9s %6s %11s %9s\n' scene frames median_ms p99_ms worst_ms over update_max draw_max
grep -v '^[[:space:]]*\(#\|$\)' "$scenes" | while read -r name from to script; do
    script_file=$work/$name.script
    : > "$script_file"
    if [ "$script" != "-" ]; then
        printf '%s\n' "$script" | sed "s/\$START/$start/g" | tr ';' '\n' | sed 's/^ *//' > "$script_file"
    fi
    "$program" --headless --seed 1 --seconds "$to" $pace --script "$script_file" --frame-times "$work/$name.tsv" \
        > /dev/null 2> "$work/$name.err" || { echo "frame_times: $name failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
    awk -F'\t' -v name="$name" -v from="$from" -v to="$to" '
        NR > 1 && $2 >= from - 1e-6 && $2 <= to + 1e-6 {
            n++; total[n] = $5
            if ($5 > worst) worst = $5
            if ($3 > update) update = $3
            if ($4 > draw) draw = $4
            if ($5 > 16.7) over++
        }
        END {
            # Nearest-rank percentiles of the totals.
            for (i = 2; i <= n; i++) { v = total[i]; j = i - 1; while (j > 0 && total[j] > v) { total[j + 1] = total[j]; j-- } total[j + 1] = v }
            m = int(n * 0.5 + 0.999999); p = int(n * 0.99 + 0.999999)
            if (m < 1) m = 1; if (p < 1) p = 1
            printf "%-18s %6d %9.3f %9.3f %9.3f %6d %11.3f %9.3f\n", name, n, total[m], total[p], worst, over, update, draw
        }' "$work/$name.tsv"
done
