#!/usr/bin/env bash
# Sets everything up and runs the main job on the bundled example.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
"$root/build/kova-host" "$root/build/kova.p"
