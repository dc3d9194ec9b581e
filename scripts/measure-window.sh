#!/bin/sh
# Measures the desktop window (`make measure`; not part of the test command), under Xvfb at
# 1280x800 when xvfb-run is present (else on the current display), with a null sound sink
# (SDL_AUDIODRIVER=dummy unless set). For the software renderer and for the default choice
# (which is the software one too on a machine without a graphics device) it prints:
#   - exec to the first shown frame, median of 5: through the splash (build index 0), and
#     straight into the category screen
#   - resident memory on the category screen 5 s and $TT_MEASURE_SECONDS (60) s after start, and
#     its spread: sampled every 5 s in between, how far it strays from the 5 s figure (per cent)
#   - CPU share of one core over 10 s on the category screen (animated) and on the privacy
#     prompt of a first launch (still)
#   - the same three for a run of random taps from the category screen (a tap every 0.4 s: cards,
#     buttons and the screens they open), with its lowest and highest sample and the screen each
#     was on; TT_MEASURE_SECONDS=600 shows ten minutes of it
#
# TT_MEASURE_RENDERERS="1" measures the forced software renderer alone (default "1 0": both);
# TT_MEASURE_TIMELINE=FILE writes every sample of the random taps, "seconds MiB scene anon file"
# a line (anon, file: the anonymous and the file-backed part of the resident memory, MiB, from
# /proc/PID/smaps_rollup: the heaps, textures and soundfont against the libraries' pages and the
# window's shared surface); TT_MEASURE_SEED picks the random taps' seed (7).
#
# usage: scripts/measure-window.sh [BUILD_DIR]        (default: build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
bin=$build/tapatune
[ -x "$bin" ] || { echo "no $bin; build first" >&2; exit 1; }
long=${TT_MEASURE_SECONDS:-60}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

if [ -z "${TT_MEASURE_INSIDE:-}" ]; then
    if command -v xvfb-run >/dev/null; then
        exec env TT_MEASURE_INSIDE=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
    fi
    [ -n "${DISPLAY:-}" ] || { echo "needs xvfb-run (Debian package xvfb) or a display" >&2; exit 1; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)
category=SelectionScreenWithCards

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }
rss_mib() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
# "anon file" in MiB (see TT_MEASURE_TIMELINE above).
rss_parts() { awk '/^Rss:/ {r = $2} /^Anonymous:/ {a = $2} END {printf "%.1f %.1f", a / 1024, (r - a) / 1024}' "/proc/$1/smaps_rollup"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wait_until() {  # $1: seconds since $2 (ns)
    while [ $(( ($(date +%s%N) - $2) / 1000000 )) -lt $(( $1 * 1000 )) ]; do sleep 0.1; done
}

# $1: TT_SOFTWARE_RENDER value; other arguments: the command line. Prints ms to the first frame.
first_frame() {
    sw=$1; shift
    for i in 1 2 3 4 5; do
        rm -rf "$work/data"
        TT_SOFTWARE_RENDER=$sw TT_REPORT_STARTUP=1 TT_EXIT_AFTER_FIRST_FRAME=1 TT_EXEC_NS=$(date +%s%N) \
            "$bin" --data-dir "$work/data" "$@" 2>/dev/null | awk '/^first-frame-ms/ {print $2}'
    done | median
}

# The scene the window showed last (its --verbose log says so as each scene's first frame shows).
shown() { sed -n 's/^scene \(.*\) shown$/\1/p' "$work/log" | tail -1; }
# A timeline line of process $pid: $1 seconds, $2 MiB ("-" before the first scene shows).
sample() { on=$(shown); echo "$1 $2 ${on:--} $(rss_parts $pid)"; }

# $1: TT_SOFTWARE_RENDER value, $2: extra environment (or ""); other arguments: the command line.
# Sets rss5, rssLong, spread (how far the resident memory, sampled every 5 s from 5 s to the
# long mark, strays from its 5 s figure: the larger of the highest above and the lowest below,
# in per cent), lowAt and highAt (the lowest and highest sample with its screen), cpu (per cent of
# a core from 5 to 15 s) and renderer; with $timeline set, each sample goes there.
run_long() {
    sw=$1 extra=$2; shift 2
    rm -rf "$work/data"
    start=$(date +%s%N)
    env TT_SOFTWARE_RENDER=$sw $extra "$bin" --verbose --data-dir "$work/data" "$@" >/dev/null 2>"$work/log" &
    pid=$!
    wait_until 5 "$start"; rss5=$(rss_mib $pid); t0=$(cpu_ticks $pid)
    lo=$rss5 hi=$rss5 lowAt="$rss5 ($(shown))" highAt=$lowAt
    [ -n "$timeline" ] && sample 5 "$rss5" > "$timeline"
    at=10
    while [ "$at" -le "$long" ]; do
        wait_until "$at" "$start"
        [ "$at" = 15 ] && t1=$(cpu_ticks $pid)
        now=$(rss_mib $pid)
        [ -n "$timeline" ] && sample "$at" "$now" >> "$timeline"
        if awk -v a="$lo" -v b="$now" 'BEGIN {exit !(b < a)}'; then lo=$now lowAt="$now ($(shown))"; fi
        if awk -v a="$hi" -v b="$now" 'BEGIN {exit !(b > a)}'; then hi=$now highAt="$now ($(shown))"; fi
        at=$((at + 5))
    done
    [ "$long" -ge 15 ] || { wait_until 15 "$start"; t1=$(cpu_ticks $pid); }
    cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN {printf "%.1f", (b - a) * 100 / hz / 10}')
    rssLong=$(rss_mib $pid)
    spread=$(awk -v f="$rss5" -v lo="$lo" -v hi="$hi" 'BEGIN {u = (hi - f) * 100 / f; d = (f - lo) * 100 / f; printf "%.1f", (u > d ? u : d)}')
    kill $pid; wait $pid 2>/dev/null || true
    renderer=$(sed -n 's/.*renderer: \([a-z0-9]*\).*/\1/p' "$work/log" | head -1)
}

# The privacy prompt of a first launch: a still screen. CPU over 10 s, after 5 s.
still_cpu() {
    rm -rf "$work/data"
    TT_SOFTWARE_RENDER=$1 "$bin" --data-dir "$work/data" >/dev/null 2>&1 &
    pid=$!
    sleep 5; t0=$(cpu_ticks $pid); sleep 10; t1=$(cpu_ticks $pid)
    kill $pid; wait $pid 2>/dev/null || true
    awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN {printf "%.1f", (b - a) * 100 / hz / 10}'
}

rows=""
for sw in ${TT_MEASURE_RENDERERS:-1 0}; do
    [ "$sw" = 1 ] && what="software (forced)" || what="default choice"
    splash=$(first_frame $sw)
    direct=$(first_frame $sw --scene $category)
    timeline=""
    run_long $sw "" --scene $category
    catRss5=$rss5 catRssLong=$rssLong catSpread=$spread catCpu=$cpu used=$renderer
    still=$(still_cpu $sw)
    timeline=${TT_MEASURE_TIMELINE:-}
    [ -n "$timeline" ] && [ "$sw" = 0 ] && timeline=$timeline.default
    run_long $sw TT_RANDOM_TOUCHES=${TT_MEASURE_SEED:-7} --scene $category
    rows="$rows$(printf '| %s: %s | %s | %s | %s | %s | ±%s | %s | %s | %s | %s | ±%s | %s | %s |' "$what" "$used" "$splash" \
        "$direct" "$catRss5" "$catRssLong" "$catSpread" "$catCpu" "$still" "$rss5" "$rssLong" "$spread" "$lowAt" "$highAt")
"
done

echo "window 1280x800, null sound sink; first frame: median of 5; memory: resident (VmRSS), MiB; CPU: % of one core over 10 s"
echo
echo "| renderer | first frame, splash (ms) | first frame, category (ms) | category RSS 5 s | category RSS ${long} s | category RSS spread % | category CPU % | still screen CPU % | random taps RSS 5 s | random taps RSS ${long} s | random taps RSS spread % | random taps lowest | random taps highest |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s' "$rows"
