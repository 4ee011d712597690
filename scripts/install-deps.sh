#!/usr/bin/env bash
# install-deps.sh -- installs the Debian packages the build and the tests need, when missing;
# with --game only those that configuring the default preset and building the game need
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh [--game]" >&2
  exit 2
}

# What configuring the default preset and building the game, murvo-shot and the demo level need.
game_packages=(
  build-essential cmake ninja-build pkg-config python3 help2man
  libsdl2-dev libpng-dev libminizip-dev
  libcli11-dev nlohmann-json3-dev librapidxml-dev libstb-dev zlib1g-dev libzstd-dev
)

# What the tests add: their libraries, the sanitizers and fuzzers, the Windows build under Wine,
# the end-to-end drivers, the packages and the web build in a browser.
test_packages=(
  clang libclang-rt-dev
  googletest libgtest-dev libbenchmark-dev valgrind
  g++-mingw-w64-i686 libz-mingw-w64-dev
  xvfb xdotool imagemagick x11-utils
  sox
  dpkg-dev unzip
  wine wine32:i386
  emscripten rapidjson-dev chromium nodejs
)

case "${1-}" in
  "") packages=("${game_packages[@]}" "${test_packages[@]}") ;;
  --game) [ "$#" -eq 1 ] || usage; packages=("${game_packages[@]}") ;;
  *) usage ;;
esac
[ "$#" -le 1 ] || usage

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm comes with Debian's own package or inside another build of nodejs that provides it; only
# the web build's tests use it.
if [ "${1-}" != --game ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

# The Windows and browser builds compile minizip's unzip (the browser's also zlib) from Debian's
# zlib source package, which apt fetches and checks against the signed index: Debian packages
# them as libraries for this machine only.
zlib_source=/usr/local/src/murvo3d/zlib
fetch_zlib_source() {
  local work
  work="$(mktemp -d)"
  mkdir -p "$work/lists/partial" "$work/cache" "$work/parts" "$work/download"
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
    "Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")" 'Components: main' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' >"$work/parts/source.sources"
  local apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o APT::Sandbox::User=root)
  "${sudo[@]}" apt-get "${apt_options[@]}" update -q
  (cd "$work/download" && "${sudo[@]}" apt-get "${apt_options[@]}" source --download-only -q zlib)
  "${sudo[@]}" rm -rf "$zlib_source"
  "${sudo[@]}" mkdir -p "$(dirname "$zlib_source")"
  "${sudo[@]}" dpkg-source --no-check -x "$work"/download/zlib_*.dsc "$zlib_source"
  "${sudo[@]}" rm -rf "$work"
}

if [ "${#missing[@]}" -ne 0 ]; then
  echo "installing: ${missing[*]}"
  # Wine's 32-bit half comes from Debian's i386 architecture.
  for p in "${missing[@]}"; do
    if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      "${sudo[@]}" dpkg --add-architecture i386
      break
    fi
  done
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "${1-}" != --game ] && [ ! -f "$zlib_source/contrib/minizip/unzip.c" ]; then
  echo "fetching Debian's zlib source into $zlib_source"
  fetch_zlib_source
fi
