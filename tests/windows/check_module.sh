#!/usr/bin/env bash
# Checks the Windows kova.p as a file: a PE32+ DLL for x86-64 whose export
# table holds _mod_descrip and nothing else, and which imports only system
# DLLs (no libstdc++, libgcc or winpthread DLL from MinGW).
# Usage: check_module.sh WIN64_KOVA_P
set -euo pipefail
module=$1
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
dump=$("$objdump" -p "$module")

grep -q "^Magic.*020b" <<<"$dump" || { echo "$module: not a PE32+ image"; exit 1; }
grep -Eq "^[[:space:]]+DLL$" <<<"$dump" || { echo "$module: not a DLL"; exit 1; }

# Names of the export table: the lines after "[Ordinal/Name Pointer] Table".
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
  on && /^[ \t]*\[/ {print $NF; next} on {on = 0}' <<<"$dump")
echo "exports: ${exports:-<none>}"
[ "$exports" = "_mod_descrip" ] || { echo "$module: expected _mod_descrip as the one export"; exit 1; }

imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort -u)
echo "imports:" $imports
allowed='^(KERNEL32|msvcrt|USER32|ADVAPI32|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
bad=$(grep -Eiv "$allowed" <<<"$imports" || true)
[ -z "$bad" ] || { echo "$module: depends on non-system DLLs: $bad"; exit 1; }
echo "ok"
