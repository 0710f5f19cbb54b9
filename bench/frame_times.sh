#!/bin/sh
# Plays each scene of the scene table headlessly with every frame drawn (--frame-times) and prints one
# table of the frames each scene sums up: frames, median, 99th percentile and worst total in ms, frames
# over 16.7 ms, and the worst update and draw; then the same of the main thread's processor time (the
# cpu_ columns), which a loaded machine does not inflate as it does the wall clock.
# Usage: bench/frame_times.sh [--size WxH] [BUILD_DIR] [SCENES] (defaults 768x1024, build-rel and
# bench/frame_scenes.txt). The scenes' touches are written for 768x1024; at another size each is moved to
# the same place of the window (x by W/768, y by H/1024), where the layout, which scales with the window,
# has put what they touch. Use a release build: a debug one measures the sanitizers.
# Frames are paced 1/60 s apart as in a window (--frame-pace), so pictures decoded on other threads have
# the time they would have; PACE= (empty) runs them back to back, which takes less time but leaves the
# decoding threads behind.
# On a shared machine the wall clock also counts the turns other processes take on the same processors,
# and some (a browser's software GPU threads) pin themselves to every core whatever taskset says; a run
# under a real-time policy measures the program alone: chrt -f 10 taskset -c 0,1 bench/frame_times.sh ...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
size=768x1024
if [ "${1:-}" = "--size" ]; then
    size=${2:?frame_times: --size needs WxH}
    shift 2
fi
width=${size%x*}
height=${size#*x}
case "$width$height" in
    *[!0-9]* | "") echo "frame_times: --size wants WxH, not '$size'" >&2; exit 1 ;;
esac
build=${1:-build-rel}
scenes=${2:-$here/frame_scenes.txt}
program=$build/host/desktop/velmora
[ -x "$program" ] || { echo "frame_times: no program at $program (build it first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start='4.5 down 384 512; 4.55 up 384 512'
pace=${PACE---frame-pace}

printf '%-18s %6s %9s %9s %9s %5s %10s %9s %9s %9s %5s %10s %9s\n' scene frames median_ms p99_ms worst_ms over \
    update_max draw_max cpu_med cpu_worst c_ovr cpu_upd_max cpu_drw_max
grep -v '^[[:space:]]*\(#\|$\)' "$scenes" | while read -r name from to script; do
    script_file=$work/$name.script
    : > "$script_file"
    if [ "$script" != "-" ]; then
        printf '%s\n' "$script" | sed "s/\$START/$start/g" | tr ';' '\n' | sed 's/^ *//' |
            awk -v sx="$width / 768" -v sy="$height / 1024" -v w="$width" -v h="$height" '
                # Touches move with the window; times and keys stay.
                ($2 == "down" || $2 == "move" || $2 == "up") && NF >= 4 {
                    $3 = sprintf("%.3f", $3 * w / 768); $4 = sprintf("%.3f", $4 * h / 1024)
                }
                { print }' > "$script_file"
    fi
    "$program" --headless --seed 1 --size "$size" --seconds "$to" $pace --script "$script_file" \
        --frame-cpu --frame-times "$work/$name.tsv" \
        > /dev/null 2> "$work/$name.err" || { echo "frame_times: $name failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
    awk -F'\t' -v name="$name" -v from="$from" -v to="$to" '
        NR > 1 && $2 >= from - 1e-6 && $2 <= to + 1e-6 {
            n++; total[n] = $5; cpu[n] = $7 + $8
            if ($5 > worst) worst = $5
            if ($3 > update) update = $3
            if ($4 > draw) draw = $4
            if ($5 > 16.7) over++
            if ($7 + $8 > cworst) cworst = $7 + $8
            if ($7 > cupdate) cupdate = $7
            if ($8 > cdraw) cdraw = $8
            if ($7 + $8 > 16.7) cover++
        }
        # Sorts a[1..n] in place.
        function sort(a, n,    i, j, v) {
            for (i = 2; i <= n; i++) { v = a[i]; j = i - 1; while (j > 0 && a[j] > v) { a[j + 1] = a[j]; j-- } a[j + 1] = v }
        }
        END {
            # Nearest-rank percentiles.
            sort(total, n); sort(cpu, n)
            m = int(n * 0.5 + 0.999999); p = int(n * 0.99 + 0.999999)
            if (m < 1) m = 1; if (p < 1) p = 1
            printf "%-18s %6d %9.3f %9.3f %9.3f %5d %10.3f %9.3f %9.3f %9.3f %5d %10.3f %9.3f\n", name, n, total[m], total[p],
                worst, over, update, draw, cpu[m], cworst, cover, cupdate, cdraw
        }' "$work/$name.tsv"
done
