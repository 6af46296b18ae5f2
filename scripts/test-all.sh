#!/usr/bin/env bash
# Checks the sources' layout (clang-format), then builds every preset and runs every test: the
# native build against the stand-in platform, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the real 32-bit DLL (its shape, and its run under Wine), and the
# append's fuzz target for a minute (clang). Installs what is
# missing first (as root; otherwise names the command).
# Stops at the first failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The mingw preset's tests run the real DLL under Wine, so the Wine stack is needed too.
bash scripts/setup.sh --wine

# The sources in the layout .clang-format states, before anything is built.
bash scripts/check-format.sh

jobs=$(nproc)
for preset in native asan mingw fuzz; do
    echo
    echo "=== $preset ==="
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    ctest --preset "$preset" --parallel "$jobs"
done
echo
echo "=== all presets passed ==="
