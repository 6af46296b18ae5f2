#!/usr/bin/env bash
# Checks the shape of the built module: placeholder until the full check lands.
set -euo pipefail
test -f "$1"
