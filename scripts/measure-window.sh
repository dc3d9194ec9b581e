#!/bin/sh
# Measures the desktop window under Xvfb (run by hand; not part of the test command):
#   1. start to first drawn frame of the splash (build index 0), median of 5 runs, with the
#      default renderer and with the software one; in-process figure (from static
#      initialisation) and the wall time of the whole run (exec to exit after that frame)
#   2. steady frame time (step + draw + present) of the demo scene at 1280x800, software
#      rendering, 3 runs of 600 frames
#   3. resident memory (VmRSS) on the category screen after 120 frames, both renderers
#
# usage: scripts/measure-window.sh [BUILD_DIR]        (default: build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
bin=$build/tapatune
[ -x "$bin" ] || { echo "no $bin; build first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (Debian package xvfb)" >&2; exit 1; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
screen="-screen 0 1280x800x24"
# No sound card under Xvfb: the dummy driver still opens a 48 kHz device that pulls the mix.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }

# One X server for every run, so its own start is not counted.
run_in_x() { xvfb-run -a -s "$screen" sh -c "$1"; }

startup() {  # $1: value of TT_SOFTWARE_RENDER
    run_in_x "
        for i in 1 2 3 4 5; do
            s=\$(date +%s%N)
            out=\$(TT_SOFTWARE_RENDER=$1 TT_REPORT_STARTUP=1 TT_EXIT_AFTER_FIRST_FRAME=1 '$bin' --data-dir '$data/startup' 2>/dev/null)
            e=\$(date +%s%N)
            echo \"\$out\" | awk '/^first-frame-ms/ {printf \"in %s \", \$2}'
            echo \"wall \$(( (e - s) / 1000000 ))\"
        done" > "$data/startup.txt"
    in=$(awk '{print $2}' "$data/startup.txt" | median)
    wall=$(awk '{print $4}' "$data/startup.txt" | median)
    echo "  in-process ms: $(awk '{printf "%s ", $2}' "$data/startup.txt")-> median $in"
    echo "  wall ms:       $(awk '{printf "%s ", $4}' "$data/startup.txt")-> median $wall"
}

echo "start to first frame of the splash (5 runs):"
echo " default renderer:"
startup 0
echo " software renderer:"
startup 1

echo "steady frame time, Demo at 1280x800, software rendering (600 frames, 3 runs):"
for i in 1 2 3; do
    TT_SOFTWARE_RENDER=1 TT_FRAMES=600 run_in_x "'$bin' --scene Demo --data-dir '$data/frames' 2>/dev/null" | sed 's/^/  /'
done

echo "resident memory on the category screen (SelectionScreenWithCards, after 120 frames):"
for sw in 1 0; do
    line=$(TT_SOFTWARE_RENDER=$sw TT_FRAMES=120 run_in_x "'$bin' --scene SelectionScreenWithCards --data-dir '$data/rss' 2>/dev/null")
    kb=$(echo "$line" | sed -n 's/.*rss-kb \([0-9]*\).*/\1/p')
    [ "$sw" = 1 ] && what=software || what=default
    echo "  $what renderer: $(awk -v k="${kb:-0}" 'BEGIN {printf "%.1f MB", k / 1024}')"
done
