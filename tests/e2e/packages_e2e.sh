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

# The game page that murvo-pack web publishes, as the native build put it beside murvo-pack,
# with the engine's browser build in it.
page_files=$(cd "$native/web" && find . -type f | sed 's|^\./|web/|')
for file in web/murvo3d.js web/murvo3d.wasm; do
  grep -qx "$file" <<<"$page_files" || fail "$native/$file is missing (run scripts/package.sh)"
done

# The demo game as the native build made it: its chained levels and its pack.
mapfile -t demo_assets < <(cd "$native" && find examples/demo/assets -type f | sort)

# The Tiled starter kit beside the example levels, its tiles drawn by the build.
tiled_kit=(examples/tiled/draw_tiles.py examples/tiled/starter.tiled-project examples/tiled/starter.tmx
  examples/tiled/starter.tsx examples/tiled/tiles.png)

# The zip: one folder with the exes beside the READMEs, the guides, the example level and the page.
zip_root=murvo3d-$version-win32
{
  echo "$page_files" | sed "s|^|$zip_root/|"
  printf '%s\n' murvo3d.exe murvo-level.exe murvo-pack.exe README.txt README.md LICENSE \
    "${demo_assets[@]}" \
    examples/demo/level.txt examples/levels/courtyard.txt "${tiled_kit[@]}" | sed "s|^|$zip_root/|"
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
    share/applications/murvo3d.desktop share/icons/hicolor/64x64/apps/murvo3d.png \
    share/icons/hicolor/256x256/apps/murvo3d.png
  printf 'share/murvo3d/%s\n' "${tiled_kit[@]}" "${demo_assets[@]}"
  printf 'share/man/man1/%s.1\n' murvo3d murvo-level murvo-pack murvo-shot
  echo "$page_files" | sed 's|^|share/murvo3d/|'
  docs_under share/murvo3d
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
  shift 3
  (cd "$folder" && "$shot" "$@" --out "$out" --frames 40) || fail "$shot could not render in $folder"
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

# murvo-pack web from the unpacked tree finds the installed page and publishes the example as the
# build tree's murvo-pack does.
"$installed/bin/murvo-pack" web "$installed/share/murvo3d/examples/demo" -o "$work/installed.html" ||
  fail "installed murvo-pack web did not publish the installed example"
"$native/murvo-pack" web "$native/examples/demo" -o "$work/built.html" ||
  fail "the build's murvo-pack web did not publish the example"
cmp -s "$work/installed.html" "$work/built.html" ||
  fail "installed murvo-pack web published the example differently from the build's"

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
# murvo-pack.exe finds the page in web\ beside it.
(cd "$work/zip/$zip_root" && wine murvo-pack.exe web examples/demo -o "$work/unzipped.html") ||
  fail "the unzipped murvo-pack.exe web did not publish the example"
cmp -s "$work/unzipped.html" "$work/built.html" ||
  fail "the unzipped murvo-pack.exe web published the example differently from the build's"
# murvo-pack.exe makes the same game file as the native murvo-pack.
(cd "$work/zip/$zip_root" && wine murvo-pack.exe game examples/demo -o "$work/unzipped-game.zip") ||
  fail "the unzipped murvo-pack.exe game did not make the example's game file"
"$native/murvo-pack" game "$native/examples/demo" -o "$work/built-game.zip" ||
  fail "the build's murvo-pack game did not make the example's game file"
cmp -s "$work/unzipped-game.zip" "$work/built-game.zip" ||
  fail "the unzipped murvo-pack.exe made another game file than the build's"
# The example's game file draws as its folder does.
render "$native/murvo-shot" "$work/empty" "$work/built-zip.png" "$work/built-game.zip"
same_picture "$work/built-zip.png" "$work/built.png" ||
  fail "murvo-shot drew the example's game file differently from its folder"
wineserver --wait
# A game started while the prefix's server from the runs above still lives never shows a window.
wineserver --wait
bash "$here/game_e2e.sh" first-frame --wine "$WINEPREFIX" --shot "$native/murvo-shot" \
  --work "$work/e2e-wine" -- wine "$exe" ||
  fail "the unzipped murvo3d.exe did not show its first picture"

echo "PASS (packages)"
