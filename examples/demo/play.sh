#!/usr/bin/env bash
# play.sh -- builds the game and the demo level, then plays the demo from its folder in the build
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps.sh --game

cmake --preset default
cmake --build --preset default --target murvo3d murvo_demo
exec build/murvo3d build/examples/demo
