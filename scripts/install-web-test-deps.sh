#!/usr/bin/env bash
# install-web-test-deps.sh -- installs the browser tests' driver, pinned by package-lock.json, into
# node_modules/; the browser is Debian's Chromium, never one the driver would download
set -euo pipefail
cd "$(dirname "$0")/.."

npm ci --no-audit --no-fund
