#!/usr/bin/env bash
# run-game.sh -- installs what is missing, builds the default preset and starts the game from the
# repository root, so that the assets/ folder there is the one the game reads
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset default
cmake --build --preset default --target murvo3d
exec build/murvo3d
