#!/usr/bin/env bash
# Fails, naming each file, when clang-format (.clang-format at the top) would change a C or C++
# source of the repository. Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed; run: bash scripts/setup.sh (as root)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/check-format.$$; then
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' /tmp/check-format.$$ | cut -d: -f1 | sort -u | sed 's/^/check-format: would change /' >&2
    echo "check-format: the layout differs from .clang-format; run: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
    rm -f /tmp/check-format.$$
    exit 1
fi
rm -f /tmp/check-format.$$
