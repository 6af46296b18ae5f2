#!/usr/bin/env bash
# Builds the real module, build/mingw/autosig.dll, and shows what the mail client will see of
# it: the export it looks up, the system DLLs it imports from, and its resources (the folder
# selection dialog and the version block). Installs what is missing first (as root).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

cmake --preset mingw >/dev/null
cmake --build --preset mingw --parallel "$(nproc)"

dll=build/mingw/autosig.dll
headers=$(i686-w64-mingw32-objdump -p "$dll")

echo
echo "=== $dll ($(stat -c %s "$dll") bytes) ==="
echo
echo "--- exports ---"
awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {exit} on {print "    " $NF}' <<<"$headers"
echo
echo "--- imports ---"
awk '/DLL Name:/ {dll = $3; print "    " dll; next}
     dll && /^\t[0-9a-f]+\t/ {print "        " $NF}
     /^$/ && dll {dll = ""}' <<<"$headers"
echo
echo "--- resources ---"
i686-w64-mingw32-windres -i "$dll" -O rc | cat -s
