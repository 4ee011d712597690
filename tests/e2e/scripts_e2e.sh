#!/usr/bin/env bash
# scripts_e2e.sh -- the user scripts' refusals that need no build: serve-web.sh on a port that is
# taken says so in one line and ends with exit code 2; install-deps.sh takes only --game
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A listener on a free port the system picks; it reports the port and holds it until killed.
python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(600)' >"$work/port" &
holder=$!
trap 'kill "$holder" 2>/dev/null || true' EXIT
deadline=$(( $(date +%s) + 60 ))
until [ -s "$work/port" ]; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the port holder did not start"
  sleep 0.05
done
port=$(cat "$work/port")

rc=0
"$root/scripts/serve-web.sh" "$port" >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" -eq 2 ] || fail "serve-web.sh on taken port $port: exit code $rc, expected 2"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "serve-web.sh on a taken port: stderr is not one line: $(cat "$work/err")"
grep -q "port $port on 127.0.0.1 is taken" "$work/err" || fail "stderr does not say the port is taken: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "serve-web.sh wrote to stdout: $(cat "$work/out")"
echo "PASS (serve-web.sh on a taken port)"

# install-deps.sh takes --game (what building and playing the game needs) or nothing (all the
# tests need too); anything else is its usage line and exit code 2, before anything is installed.
for args in "--bogus" "--game extra"; do
  rc=0
  # shellcheck disable=SC2086
  "$root/scripts/install-deps.sh" $args >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq 2 ] || fail "install-deps.sh $args: exit code $rc, expected 2"
  [ "$(cat "$work/err")" = "usage: scripts/install-deps.sh [--game]" ] ||
    fail "install-deps.sh $args: stderr is not the usage line: $(cat "$work/err")"
done
echo "PASS (install-deps.sh refuses other arguments)"
