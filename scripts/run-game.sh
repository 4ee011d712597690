#!/usr/bin/env bash
# run-game.sh -- installs what the game needs when it is missing, builds the game, murvo-shot and
# the example game (build/examples/demo) and starts the game from the repository root. Without
# arguments it plays the built-in level (the repository's assets/ holds no level); otherwise the
# arguments go to the game (build/examples/demo plays the example game, three levels one after
# another; --record FILE, --play FILE, --continue, --help), and without a folder among them the
# repository's own assets/ folder is the one the game reads
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --game

cmake --preset default
cmake --build --preset default --target murvo3d murvo-shot murvo_demo
exec build/murvo3d "$@"
