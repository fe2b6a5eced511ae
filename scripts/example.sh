#!/usr/bin/env bash
# Sets everything up and runs the main job on the bundled example: the grid of
# examples/example.json deformed by Kova over frames 0 to 60.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only the plug-in and the host program, and only their packages: the test
# suite and what it needs (Wine, the Windows cross compiler, Chromium) are
# scripts/test.sh's job.
KOVA_PACKAGES=main KOVA_TARGETS="kova kova-host" "$root/scripts/setup.sh" "$root/build"
mkdir -p "$root/out"
"$root/build/kova-host" run "$root/examples/example.json" --frames 0-60 \
  --mdd "$root/out/example.mdd" --preview "$root/out/example.png"
echo "Wrote the point cache $root/out/example.mdd (61 frames) and the preview $root/out/example.png"
