#!/usr/bin/env bash
# Renders the soundfont comparison phrase (content/music/soundfont_compare.abc: piano,
# glockenspiel, music box, flute, guitar, trumpet, strings, drums; four seconds each) with every
# installed candidate soundfont into out/soundfonts/NAME.wav, and prints per instrument its
# loudness (RMS) and its brightness (the share of it above 4 kHz), measured with sox.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
mkdir -p out/soundfonts
instruments=(piano glockenspiel music_box flute guitar trumpet strings drums)
for sf in /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/sounds/sf3/FluidR3Mono_GM.sf3 \
          /usr/share/sounds/sf3/MuseScore_General_Lite.sf3; do
  [ -f "$sf" ] || { echo "$(basename "$sf"): not installed"; continue; }
  name=$(basename "$sf"); wav="out/soundfonts/${name%.*}.wav"
  TT_SOUNDFONT="$sf" "$BUILD/tapatune" --headless --script tests/scenarios/soundfont_compare.scn --content-extra tests/content \
    --data-dir out/soundfonts/data --fresh-data --audio-out "$wav" >/dev/null
  echo "$name ($(du -hL "$sf" | cut -f1) installed): $wav"
  for i in "${!instruments[@]}"; do
    start=$((i * 4))
    rms=$(sox "$wav" -n trim "$start" 4 stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    high=$(sox "$wav" -n trim "$start" 4 sinc 4k stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    awk -v n="${instruments[$i]}" -v r="$rms" -v h="$high" \
      'BEGIN { printf "  %-13s rms %.4f  above 4 kHz %4.1f %%\n", n, r, (r > 0 ? 100 * h / r : 0) }'
  done
done
