#!/usr/bin/env bash
# The main job on the shipped sample data: builds the native host and runs `autosig-host demo`,
# which copies examples/store to a temporary folder, sets the action up in a rule (the first
# signature set of the dialog), fires the rule on each sample message at clock values 4 seconds
# apart and prints each body before and after. Installs what is missing first (as root).
# Arguments go to the demo (e.g. --at 2 for the first fire's clock).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

cmake --preset native >/dev/null
cmake --build --preset native --parallel "$(nproc)" --target autosig-host >/dev/null

exec build/native/host/autosig-host demo --examples examples "$@"
