#!/usr/bin/env bash
# test.sh -- installs what is missing, then builds and runs the whole test suite: native,
# with sanitizers, the loader fuzzers over their seeds, the 32-bit Windows build under Wine, the
# release packages made from those build trees, and the web build in a browser
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --workflow --preset default
cmake --workflow --preset asan
cmake --workflow --preset win32
# The web build before the packages: the native ones carry its page for murvo-pack web.
scripts/install-web-test-deps.sh
cmake --workflow --preset web
scripts/package.sh
tests/e2e/packages_e2e.sh build build-win32 build/packages-check
scripts/fuzz.sh 20
