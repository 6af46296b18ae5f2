#!/usr/bin/env bash
# Prints the commit the sources at the top of this checkout are, as the download's notice and
# autosig-host --version name it: the commit's hash, ", with changes not committed" after it when
# tracked files differ from it, or "unknown (not built from a git checkout)" outside one.
#
#   bash scripts/source-commit.sh [ROOT]
set -uo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
if commit=$(git -C "$root" rev-parse HEAD 2>/dev/null); then
    git -C "$root" diff --quiet HEAD 2>/dev/null || commit="$commit, with changes not committed"
else
    commit="unknown (not built from a git checkout)"
fi
echo "$commit"
