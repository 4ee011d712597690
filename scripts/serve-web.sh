#!/usr/bin/env bash
# serve-web.sh -- builds the web preset and serves the game's page and the level editor on 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8000}
case "$port" in
  '' | *[!0-9]*) echo "usage: scripts/serve-web.sh [PORT]" >&2; exit 2 ;;
esac

# A port another server holds is said in one line, before anything is built and again before
# serving, instead of the traceback of Python's server.
check_port() {
  if ! python3 -c 'import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(1)' "$port"; then
    echo "serve-web.sh: port $port on 127.0.0.1 is taken; give another: scripts/serve-web.sh PORT" >&2
    exit 2
  fi
}
check_port

scripts/install-deps.sh
# The page's example level is the demo that the native build makes.
cmake --preset default >/dev/null
cmake --build --preset default -j 4 --target murvo_demo
cmake --preset web >/dev/null
cmake --build --preset web -j 4

check_port
echo "Murvo Engine 3D: open http://127.0.0.1:$port/ to play, http://127.0.0.1:$port/editor.html to make levels (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/web
