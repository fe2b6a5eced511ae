#!/usr/bin/env bash
# Prints a table of the example scenes' and scripts' outputs (MDDs of `run`, saved scenes and dumps
# of `ui`) with their SHA-256, so a refactoring can be checked byte-identical: run it before and
# after and diff the two tables. Usage: scripts/output_table.sh [BUILD_DIR] > table.txt
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
host="$build/kova-host"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

row() { printf '%-44s %s\n' "$1" "$(sha256sum "$2" | cut -c1-64)"; }

"$host" run "$root/examples/example.json" --frames 0-60 --jobs 1 --mdd "$out/example.mdd" \
  --save "$out/example-run.json" >/dev/null 2>&1
row "run example.json: mdd" "$out/example.mdd"
row "run example.json: saved scene" "$out/example-run.json"

for script in "$root"/examples/ui/*.ui; do
  name="$(basename "$script" .ui)"
  fresh=""
  grep -q -- "--fresh" "$script" && fresh="--fresh"
  "$host" ui "$root/examples/example.json" --script "$script" $fresh --save "$out/$name.json" \
    --dump "$out/$name.dump.json" --png "$out/$name-png" >/dev/null
  row "ui $name: saved scene" "$out/$name.json"
  row "ui $name: dump" "$out/$name.dump.json"
  for png in "$out/$name-png"/*.png; do
    row "ui $name: $(basename "$png")" "$png"
  done
  "$host" run "$out/$name.json" --jobs 1 --mdd "$out/$name.mdd" >/dev/null 2>&1
  row "ui $name, then run: mdd" "$out/$name.mdd"
done
