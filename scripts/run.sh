#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and starts Zandrel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/program/zandrel
