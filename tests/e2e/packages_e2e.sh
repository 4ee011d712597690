#!/usr/bin/env bash
# packages_e2e.sh -- checks the release packages as a user gets them: what the Windows zip and the
# Linux .tar.gz hold, the .deb's control fields, and the unpacked programs rendering and playing
set -euo pipefail

usage() {
  cat >&2 <<'EOF'
usage: packages_e2e.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR WORK_DIR

The packages are read from NATIVE_BUILD_DIR/packages and WIN32_BUILD_DIR/packages
(scripts/package.sh makes them); the native build's murvo-shot draws the reference pictures.
WORK_DIR is emptied first.
EOF
  exit 2
}

[ $# -eq 3 ] || usage
native=$(cd "$1" && pwd)
win32=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

fail() {
  echo "FAIL (packages): $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$native/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $native/CMakeCache.txt"
zip=$win32/packages/murvo3d-$version-win32.zip
tgz=$native/packages/murvo3d-$version-linux-$(uname -m).tar.gz
deb=$native/packages/murvo3d_${version}_$(dpkg --print-architecture).deb
for package in "$zip" "$tgz" "$deb"; do
  [ -f "$package" ] || fail "$package is missing (run scripts/package.sh)"
done

rm -rf "${work:?}"/*

# Fails unless the command after $1 (the tool's name) shows this version for --version.
expect_version() {
  local tool=$1 shown
  shift
  shown=$("$@" --version | tr -d '\r') || fail "$tool --version failed"
  [[ "$shown" == "$version" || "$shown" == "$tool $version" ]] ||
    fail "$tool --version shows '$shown', expected version $version"
}

# Every file of docs/, as a package must hold it under $1.
docs_under() {
  (cd "$source_dir" && find docs -type f) | sed "s|^|$1/|"
}

# Fails unless the sorted file list in $2 is exactly the one in $3; $1 names the package.
expect_files() {
  local missing extra
  missing=$(comm -23 "$3" "$2")
  extra=$(comm -13 "$3" "$2")
  [ -z "$missing" ] || fail "$1 lacks: $(echo "$missing" | tr '\n' ' ')"
  [ -z "$extra" ] || fail "$1 holds files it should not: $(echo "$extra" | tr '\n' ' ')"
}

# The zip: one folder with the exes beside the READMEs, the guides and the example level.
zip_root=murvo3d-$version-win32
{
  printf '%s\n' murvo3d.exe murvo-level.exe murvo-pack.exe README.txt README.md LICENSE \
    examples/demo/assets/map.dat examples/demo/assets/textures/texturepack.bin \
    examples/demo/level.txt examples/levels/courtyard.txt | sed "s|^|$zip_root/|"
  docs_under "$zip_root"
} | sort >"$work/zip.expected"
unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/zip.listing"
expect_files "$(basename "$zip")" "$work/zip.listing" "$work/zip.expected"

unzip -q "$zip" -d "$work/zip"
exe=$work/zip/$zip_root/murvo3d.exe
for program in "$work/zip/$zip_root"/*.exe; do
  i686-w64-mingw32-objdump -f "$program" | grep -q 'file format pei-i386' ||
    fail "$(basename "$program") is not a 32-bit Windows program"
  # Linked statically: it asks only for DLLs that every Windows has.
  for dll in $(i686-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ {print toupper($3)}'); do
    case "$dll" in
      GDI32.DLL | KERNEL32.DLL | MSVCRT.DLL | USER32.DLL | WINMM.DLL) ;;
      *) fail "$(basename "$program") needs $dll, which a bare Windows lacks" ;;
    esac
  done
done
grep -q "^Version $version" "$work/zip/$zip_root/README.txt" ||
  fail "README.txt does not name version $version"

# The .tar.gz and the .deb: the same tree under a versioned folder and under /usr.
{
  printf '%s\n' bin/murvo3d bin/murvo-level bin/murvo-pack bin/murvo-shot share/murvo3d/README.md \
    share/murvo3d/LICENSE share/murvo3d/examples/demo/level.txt share/murvo3d/examples/levels/courtyard.txt \
    share/murvo3d/examples/demo/assets/map.dat share/murvo3d/examples/demo/assets/textures/texturepack.bin \
    share/applications/murvo3d.desktop share/icons/hicolor/64x64/apps/murvo3d.png \
    share/icons/hicolor/256x256/apps/murvo3d.png
  printf 'share/man/man1/%s.1\n' murvo3d murvo-level murvo-pack murvo-shot
  docs_under share/murvo3d
  # The game's page for murvo-pack web, when a web build was there to package.
  if [ -f "$source_dir/build-web/web/murvo3d.wasm" ]; then
    printf 'share/murvo3d/web/%s\n' index.html favicon.svg murvo3d.js murvo3d.wasm devices.js \
      engine_files.js engine_runner.js map_link.js picture_fit.js settings_panel.js touch_controls.js
  fi
} | sort >"$work/linux.expected"
tgz_root=murvo3d-$version-linux-$(uname -m)
tar -tzf "$tgz" | grep -v '/$' | sed "s|^$tgz_root/||" | sort >"$work/tgz.listing"
expect_files "$(basename "$tgz")" "$work/tgz.listing" "$work/linux.expected"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | sort >"$work/deb.listing"
expect_files "$(basename "$deb")" "$work/deb.listing" "$work/linux.expected"

field() {
  dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = murvo3d ] || fail "the .deb's package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "the .deb's version is '$(field Version)'"
depends=$(field Depends)
for library in libsdl2-2.0-0 libpng16-16 libc6; do
  [[ ", $depends," == *", $library "* ]] || fail "the .deb does not depend on $library: $depends"
done
# What dpkg -i would do, without changing this machine: every dependency is installable.
apt-get --simulate --quiet install "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get cannot install the .deb: $(tail -n 3 "$work/apt.log")"

# The .deb unpacked into a scratch root: its programs run on the system's libraries alone.
dpkg-deb --extract "$deb" "$work/root"
installed=$work/root/usr
for program in "$installed"/bin/*; do
  if readelf --dynamic "$program" | grep -qE 'RPATH|RUNPATH'; then
    fail "installed $(basename "$program") still has a library search path"
  fi
done

for tool in murvo3d murvo-level murvo-pack murvo-shot; do
  expect_version "$tool" "$installed/bin/$tool"
  # Its manual page, made from its --help, names the program and this version.
  grep -q "^\.TH $(echo "$tool" | tr '[:lower:]' '[:upper:]') \"1\" .*\"$tool $version\"" \
    "$installed/share/man/man1/$tool.1" || fail "the manual page of $tool does not name $tool $version"
done
grep -qx 'Exec=murvo3d %f' "$installed/share/applications/murvo3d.desktop" ||
  fail "the desktop entry does not start murvo3d"
grep -qx 'Icon=murvo3d' "$installed/share/applications/murvo3d.desktop" ||
  fail "the desktop entry does not name the murvo3d icon"
[ "$(identify -format '%wx%h' "$installed/share/icons/hicolor/256x256/apps/murvo3d.png")" = 256x256 ] ||
  fail "the 256 x 256 icon is not 256 x 256"
grep -q "Copyright (c) 2026 the Murvo Engine 3D developers" "$installed/share/murvo3d/LICENSE" ||
  fail "the installed LICENSE lacks the copyright line"
# The installed guides name the programs as installed and the example level where it lies, and
# their example level sources are there.
if grep -rn 'build/murvo\|build/examples' "$installed/share/murvo3d/README.md" "$installed/share/murvo3d/docs"; then
  fail "the installed docs name programs or levels of a build tree"
fi
cmp -s "$source_dir/examples/levels/courtyard.txt" "$installed/share/murvo3d/examples/levels/courtyard.txt" ||
  fail "the installed examples/levels/courtyard.txt differs from the source"
(cd "$installed/share/murvo3d" && "$installed/bin/murvo-level" build examples/levels/courtyard.txt \
  -o "$work/courtyard.dat" >/dev/null) || fail "the installed courtyard.txt does not build"

# The example level as the build made it, in both packages.
demo_files=(assets/map.dat assets/textures/texturepack.bin)
for file in "${demo_files[@]}"; do
  cmp -s "$native/examples/demo/$file" "$work/zip/$zip_root/examples/demo/$file" ||
    fail "the zip's examples/demo/$file differs from the build's"
done

# murvo-shot from the unpacked tree draws the installed example as the build tree's murvo-shot
# draws the build's, and not the built-in level (which a missing or broken level falls back to).
render() {
  local shot=$1 folder=$2 out=$3
  (cd "$folder" && "$shot" --out "$out" --frames 40) || fail "$shot could not render in $folder"
}
same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]
}
mkdir -p "$work/empty"
render "$installed/bin/murvo-shot" "$installed/share/murvo3d/examples/demo" "$work/installed.png"
render "$native/murvo-shot" "$native/examples/demo" "$work/built.png"
render "$native/murvo-shot" "$work/empty" "$work/built-in.png"
same_picture "$work/installed.png" "$work/built.png" ||
  fail "installed murvo-shot drew the installed example differently from the build's"
! same_picture "$work/installed.png" "$work/built-in.png" ||
  fail "installed murvo-shot drew the built-in level, not the example"

# The installed murvo-pack makes the one-file page of the example from the installed page.
if [ -f "$source_dir/build-web/web/murvo3d.wasm" ]; then
  (cd "$installed/share/murvo3d/examples/demo" && "$installed/bin/murvo-pack" web . -o "$work/demo.html") ||
    fail "the installed murvo-pack web could not make the example's page"
  grep -q 'createMurvoEngine' "$work/demo.html" || fail "the example's page holds no engine"
fi

# The unpacked game and the unzipped exe open their windows and show the first picture.
bash "$here/game_e2e.sh" first-frame --shot "$installed/bin/murvo-shot" \
  --work "$work/e2e-sdl" -- "$installed/bin/murvo3d" ||
  fail "the installed game did not show its first picture"
# The win32 end-to-end tests' prefix, made here when they have not run.
export WINEPREFIX=$win32/wineprefix-e2e WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
[ -d "$WINEPREFIX" ] || wineboot --init
for tool in murvo-level murvo-pack; do
  expect_version "$tool" wine "$work/zip/$zip_root/$tool.exe"
done
# A game started while the prefix's server from the runs above still lives never shows a window.
wineserver --wait
bash "$here/game_e2e.sh" first-frame --wine "$WINEPREFIX" --shot "$native/murvo-shot" \
  --work "$work/e2e-wine" -- wine "$exe" ||
  fail "the unzipped murvo3d.exe did not show its first picture"

echo "PASS (packages)"
