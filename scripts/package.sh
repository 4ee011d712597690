#!/usr/bin/env bash
# package.sh -- builds the release packages from the default and win32 build trees: the Linux
# .tar.gz and .deb in build/packages/, the Windows zip in build-win32/packages/
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# Configuring and building are no-ops where the test command has just built both trees. The
# packages carry the engine's browser build for murvo-pack web: the web build (which takes the
# example level from the native one) comes before the native tree puts it beside murvo-pack.
cmake --preset default
cmake --build --preset default
cmake --preset web
cmake --build --preset web
cmake --build --preset default
cpack --preset linux

cmake --preset win32
cmake --build --preset win32
cpack --preset win32

ls -l build/packages/*.tar.gz build/packages/*.deb build-win32/packages/*.zip
