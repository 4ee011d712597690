#!/usr/bin/env bash
# run-game.sh -- installs what the game needs when it is missing, builds the game, murvo-shot and the demo level
# (build/examples/demo) and starts the game from the repository root, so that the assets/ folder
# there is the one the game reads; the script's arguments go to the game (a level folder such as
# build/examples/demo, --record FILE, --play FILE, --help)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --game

cmake --preset default
cmake --build --preset default --target murvo3d murvo-shot murvo_demo
exec build/murvo3d "$@"
