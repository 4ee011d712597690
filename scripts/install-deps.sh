#!/usr/bin/env bash
# install-deps.sh -- installs the Debian packages the build and the tests need, when missing
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev
  libsdl2-dev libpng-dev
  libcli11-dev nlohmann-json3-dev librapidxml-dev libstb-dev zlib1g-dev libzstd-dev
  googletest libgtest-dev libbenchmark-dev valgrind
  g++-mingw-w64-i686 libz-mingw-w64-dev
  xvfb xdotool imagemagick x11-utils python3
  sox
  dpkg-dev unzip help2man
  wine wine32:i386
  emscripten chromium nodejs
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm comes with Debian's own package or inside another build of nodejs that provides it.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
