#!/usr/bin/env bash
# game_e2e.sh -- plays the game in a real window under its own Xvfb with real key presses (XTEST)
# and checks what the window shows against murvo-shot pictures of the same scene
set -euo pipefail

usage() {
  cat >&2 <<'EOF'
usage: game_e2e.sh CASE --shot MURVO_SHOT --work DIR [--wine PREFIX] -- GAME_COMMAND...

CASE is one of: window first-frame walk minimap minimap-hold escape close assets resize folder game-file
fullscreen screenshot record mouse bad-argument watch timedemo help, and for the SDL program signals,
no-display and sound.
GAME_COMMAND starts the game (e.g. build/murvo3d, or wine build-win32/murvo3d.exe); it runs in
DIR/CASE/run, which holds the assets folder of the assets case and is empty otherwise. With
--wine, the game runs in a copy of the prepared Wine prefix PREFIX of its own (DIR/CASE/prefix),
so cases on their own displays run side by side.
EOF
  exit 2
}

[ $# -ge 1 ] || usage
case_name=$1
shift
murvo_shot=""
work_root=""
wine=0
wine_template=""
while [ $# -gt 0 ]; do
  case "$1" in
    --shot) murvo_shot=$2; shift 2 ;;
    --work) work_root=$2; shift 2 ;;
    --wine) wine=1; wine_template=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[ -n "$murvo_shot" ] && [ -n "$work_root" ] && [ $# -ge 1 ] || usage
game=("$@")
if [ ! -x "$murvo_shot" ]; then
  echo "FAIL: murvo-shot not found at $murvo_shot (build the default preset first)" >&2
  exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
work=$work_root/$case_name
rm -rf "$work"
mkdir -p "$work/run"
if [ "$wine" -eq 1 ]; then
  [ -d "$wine_template/drive_c" ] || { echo "FAIL: no prepared Wine prefix at $wine_template" >&2; exit 1; }
  # The registry files are copied, since Wine rewrites them; the files under drive_c, which it
  # only reads (hundreds of megabytes), are linked.
  mkdir "$work/prefix"
  find "$wine_template" -mindepth 1 -maxdepth 1 ! -name drive_c -exec cp -a {} "$work/prefix/" \;
  cp -al "$wine_template/drive_c" "$work/prefix/drive_c"
  export WINEPREFIX=$work/prefix
  # A server that stays up for the whole case: one that ends after the game's last process can
  # still be going away when the next game of the case connects ("recvmsg: Connection reset").
  wineserver -p
fi

readonly kTitle='MURVO ENGINE 3D - Retro Raycaster [Pure x86 Klarnite]'
readonly kTitleRegex='^MURVO ENGINE 3D - Retro Raycaster \[Pure x86 Klarnite\]$'
readonly kClientWidth=1280
readonly kClientHeight=960
# The frame-rate digits (framebuffer x 42..75, y 24..33) at four times the size: masked where a
# comparison must not depend on whether the first frame-rate update has happened yet.
readonly kFpsDigits='rectangle 168,96 303,135'
# The HUD shows 60 until the first update, at least 1000 ms after the window was shown; pictures
# taken within this many milliseconds of finding the window still show 60.
readonly kFirstSecondMs=900
if [ "$wine" -eq 1 ]; then kStartTimeoutMs=60000; else kStartTimeoutMs=20000; fi
readonly kStartTimeoutMs
readonly kExitTimeoutMs=60000
# How long any awaited event may take: generous, since a loaded machine with two cores may spend
# seconds on one frame under Wine; a case that passes waits only as long as its events take.
readonly kEventTimeoutMs=60000
readonly kAttempts=3

xvfb_pid=""
game_pid=""
wid=""
# The screen; the fullscreen case takes one that is no whole multiple of the picture.
screen_size=1600x1200
# Arguments after the game command, set by the cases that start the game with some.
game_args=()

cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  # The prefix's server and desktop process belong to this case alone.
  if [ "$wine" -eq 1 ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$work/prefix"
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -s "$work/game.log" ]; then
    echo "--- game output:" >&2
    tail -n 20 "$work/game.log" >&2
  fi
  if [ -n "${DISPLAY:-}" ]; then
    echo "--- windows on $DISPLAY:" >&2
    xwininfo -root -tree 2>&1 | grep -v '^$' | head -n 20 >&2 || true
  fi
  exit 1
}

now_ms() {
  echo $(( $(date +%s%N) / 1000000 ))
}

start_xvfb() {
  : >"$work/display"
  # -displayfd: the server picks a free display and reports it. -noreset: a server that resets
  # when its last client leaves refuses connections for a moment, and SDL's first connection is
  # a short probe.
  Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local deadline=$(( $(now_ms) + kEventTimeoutMs ))
  until grep -q '^[0-9]' "$work/display"; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    [ "$(now_ms)" -lt "$deadline" ] || fail "Xvfb did not report its display"
    sleep 0.05
  done
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Starts the game in the run folder and waits for its window; sets game_pid, wid, found_ms.
start_game() {
  (cd "$work/run" && exec "${game[@]}" "${game_args[@]}") >"$work/game.log" 2>&1 &
  game_pid=$!
  local deadline=$(( $(now_ms) + kStartTimeoutMs ))
  wid=""
  while [ -z "$wid" ]; do
    wid=$(xdotool search --onlyvisible --name "$kTitleRegex" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    [ "$(now_ms)" -lt "$deadline" ] ||
      fail "no window titled '$kTitle' within ${kStartTimeoutMs} ms"
    sleep 0.02
  done
  found_ms=$(now_ms)
  # Wine without a window manager leaves the X focus where it was; a player clicks the window.
  if [ "$wine" -eq 1 ]; then
    focus_game
  fi
}

# What a window manager does when the player clicks into the window: it offers the focus
# (WM_TAKE_FOCUS, which Wine needs to make the window the foreground window) and sets it.
focus_game() {
  python3 "$here/x11_wm.py" focus "$wid"
  xdotool windowfocus --sync "$wid"
}

# Waits for the game to end by itself and checks its exit code.
expect_exit_zero() {
  local deadline=$(( $(now_ms) + kExitTimeoutMs ))
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the game did not end within ${kExitTimeoutMs} ms ($1)"
    sleep 0.05
  done
  local rc=0
  wait "$game_pid" || rc=$?
  game_pid=""
  [ "$rc" -eq 0 ] || fail "exit code $rc after $1, expected 0"
  if xdotool search --onlyvisible --name "$kTitleRegex" >/dev/null 2>&1; then
    fail "the window is still shown after the game ended ($1)"
  fi
}

# Ends a case the player's way.
quit_game() {
  xdotool key Escape
  expect_exit_zero "Esc"
}

shot() {
  import -silent -window "$wid" "png:$1"
}

masked() {
  convert "$1" -fill black -draw "$kFpsDigits" "png:$2"
}

# 0 when the two pictures are the same size and every pixel is equal.
same_picture() {
  local count
  count=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [ "$count" = "0" ]
}

same_masked() {
  masked "$1" "$work/a.masked.png"
  masked "$2" "$work/b.masked.png"
  same_picture "$work/a.masked.png" "$work/b.masked.png"
}

is_black() {
  [ "$(convert "$1" -format '%[max]' info:)" = "0" ]
}

# murvo-shot in the run folder, so that it sees the same assets as the game.
reference() {
  local out=$1
  shift
  (cd "$work/run" && "$murvo_shot" --out "$out" --scale 4 "$@") ||
    fail "murvo-shot $* failed"
}

# Polls until the window shows `expected` (FPS digits masked), up to `timeout_ms`.
wait_for_masked() {
  local expected=$1 timeout_ms=$2 what=$3
  local deadline=$(( $(now_ms) + timeout_ms ))
  while :; do
    shot "$work/current.png"
    same_masked "$work/current.png" "$expected" && return 0
    [ "$(now_ms)" -lt "$deadline" ] ||
      fail "$what: the window never showed $(basename "$expected") (last: $work/current.png)"
  done
}

# Polls until the window shows something other than `before` (FPS digits masked).
wait_for_change() {
  local before=$1 timeout_ms=$2 what=$3
  local deadline=$(( $(now_ms) + timeout_ms ))
  while :; do
    shot "$work/current.png"
    if ! is_black "$work/current.png" && ! same_masked "$work/current.png" "$before"; then
      return 0
    fi
    [ "$(now_ms)" -lt "$deadline" ] || fail "$what: the picture did not change"
  done
}

# Polls until two pictures taken 250 ms apart are equal (FPS digits masked); leaves it in `out`.
wait_for_still() {
  local out=$1 timeout_ms=$2 what=$3
  local deadline=$(( $(now_ms) + timeout_ms ))
  shot "$work/still.a.png"
  while :; do
    sleep 0.25
    shot "$work/still.b.png"
    if same_masked "$work/still.a.png" "$work/still.b.png"; then
      cp "$work/still.b.png" "$out"
      return 0
    fi
    mv "$work/still.b.png" "$work/still.a.png"
    [ "$(now_ms)" -lt "$deadline" ] || fail "$what: the picture kept changing"
  done
}

# Starts the game and checks that its first pictures equal `expected`. Pictures are taken back to
# back from the window's appearance until the first frame has been shown (however long that takes)
# and at least the first second has passed; they are compared afterwards. Every shown picture must
# equal `expected` outside the frame-rate digits, or the case fails at once. The digits show 60
# until the first frame-rate update; a run in which one picture equals `expected` exactly, digits
# included, passes. A run whose pictures all came after that update (a loaded machine) is
# repeated, up to kAttempts runs; when every run came late, the digits are left unchecked, said
# so on stdout, and the case passes on its pictures.
start_and_check_first_second() {
  local expected=$1
  local attempt
  for attempt in $(seq 1 "$kAttempts"); do
    start_game
    local shots=()
    local n=0 shown=0
    local deadline=$(( found_ms + kStartTimeoutMs ))
    while [ "$shown" -eq 0 ] || [ $(( $(now_ms) - found_ms )) -lt "$kFirstSecondMs" ]; do
      n=$((n + 1))
      shot "$work/first.$n.png"
      shots+=("$work/first.$n.png")
      is_black "$work/first.$n.png" || shown=1
      [ "$shown" -eq 1 ] || [ "$(now_ms)" -lt "$deadline" ] ||
        fail "no frame shown within ${kStartTimeoutMs} ms of the window appearing"
    done
    local late=0 picture
    for picture in "${shots[@]}"; do
      is_black "$picture" && continue
      same_picture "$picture" "$expected" && return 0
      same_masked "$picture" "$expected" ||
        fail "the first second's picture $picture differs from $expected"
      late=$((late + 1))
    done
    echo "attempt $attempt: $late pictures differed only in the frame-rate digits (too late)" >&2
    [ "$attempt" -lt "$kAttempts" ] || break
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
  done
  echo "the frame-rate digits were not checked: every run's pictures came after its first" \
    "frame-rate update (a loaded machine); the pictures equal $expected outside them"
}

# Picture of the first frames without input, for the cases that only need the scene.
start_and_wait_first_picture() {
  reference "$work/expected.png"
  start_game
  wait_for_masked "$work/expected.png" "$kEventTimeoutMs" "first picture"
}

window_geometry() {
  xwininfo -id "$wid" >"$work/xwininfo.txt"
  width=$(awk '/^  Width:/ {print $2}' "$work/xwininfo.txt")
  height=$(awk '/^  Height:/ {print $2}' "$work/xwininfo.txt")
  left=$(awk '/Absolute upper-left X:/ {print $4}' "$work/xwininfo.txt")
  top=$(awk '/Absolute upper-left Y:/ {print $4}' "$work/xwininfo.txt")
}

case_window() {
  start_game
  window_geometry
  [ "$width" -eq "$kClientWidth" ] && [ "$height" -eq "$kClientHeight" ] ||
    fail "client area is ${width}x${height}, expected ${kClientWidth}x${kClientHeight}"
  local caption
  caption=$(xdotool getwindowname "$wid")
  [ "$caption" = "$kTitle" ] || fail "caption is '$caption'"
  if [ "$wine" -eq 1 ]; then
    # Wine's X window is the client area; the frame it draws itself lies above and left of it.
    [ "$left" -ge 100 ] && [ "$top" -ge 50 ] ||
      fail "client area at ($left, $top), expected right of and below the window's corner (100, 50)"
  else
    # No window manager: the SDL window is placed exactly and gets the keyboard when shown.
    [ "$left" -eq 100 ] && [ "$top" -eq 50 ] || fail "window at ($left, $top), expected (100, 50)"
    [ "$(xdotool getwindowfocus)" = "$wid" ] || fail "the window did not take the keyboard focus"
  fi
  echo "client area ${width}x${height} at ($left, $top)"
  quit_game
}

case_first_frame() {
  reference "$work/expected.png"
  start_and_check_first_second "$work/expected.png"
  quit_game
}

case_walk() {
  start_and_wait_first_picture
  shot "$work/start.png"
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')

  # Keys go to another window: the player must not move.
  xdotool windowfocus --sync "$root"
  xdotool keydown w
  sleep 0.5
  xdotool keyup w
  shot "$work/unfocused.png"
  same_masked "$work/unfocused.png" "$work/start.png" ||
    fail "W held while another window had the focus moved the player"

  focus_game
  xdotool keydown w
  wait_for_change "$work/start.png" "$kEventTimeoutMs" "W held"
  sleep 0.3
  xdotool keyup w
  wait_for_still "$work/walked.png" "$kEventTimeoutMs" "W released"
  same_masked "$work/walked.png" "$work/start.png" && fail "holding W left the view unchanged"
  quit_game
}

case_minimap() {
  printf 'm\n' >"$work/keys-m.txt"
  reference "$work/no-minimap.png" --keys "$work/keys-m.txt"
  start_and_wait_first_picture
  same_masked "$work/expected.png" "$work/no-minimap.png" &&
    fail "murvo-shot shows no minimap to hide"
  xdotool key m
  wait_for_masked "$work/no-minimap.png" "$kEventTimeoutMs" "M pressed once"
  xdotool key m
  wait_for_masked "$work/expected.png" "$kEventTimeoutMs" "M pressed twice"
  quit_game
}

# M held well past the keyboard's auto-repeat delay flips the minimap exactly once: of the
# pictures taken while it is held (compared afterwards, so they come quickly), each shows the
# minimap until the flip and none after it.
readonly kHoldMs=4000
case_minimap_hold() {
  printf 'm\n' >"$work/keys-m.txt"
  reference "$work/no-minimap.png" --keys "$work/keys-m.txt"
  start_and_wait_first_picture
  xdotool keydown m
  local deadline=$(( $(now_ms) + kHoldMs )) n=0
  while [ "$(now_ms)" -lt "$deadline" ]; do
    n=$((n + 1))
    shot "$work/held.$n.png"
  done
  xdotool keyup m
  masked "$work/no-minimap.png" "$work/no-minimap.masked.png"
  masked "$work/expected.png" "$work/expected.masked.png"
  local flipped=0 i
  for i in $(seq 1 "$n"); do
    masked "$work/held.$i.png" "$work/held.masked.png"
    if same_picture "$work/held.masked.png" "$work/no-minimap.masked.png"; then
      flipped=1
    elif same_picture "$work/held.masked.png" "$work/expected.masked.png"; then
      [ "$flipped" -eq 0 ] || fail "M held: the minimap came back ($work/held.$i.png)"
    else
      fail "M held: an unexpected picture ($work/held.$i.png)"
    fi
  done
  echo "$n pictures while M was held for ${kHoldMs} ms"
  wait_for_still "$work/released.png" "$kEventTimeoutMs" "M released"
  same_masked "$work/released.png" "$work/no-minimap.png" ||
    fail "M held and released: the minimap is shown ($work/released.png)"
  quit_game
}

case_escape() {
  start_and_wait_first_picture
  quit_game
}

case_close() {
  start_and_wait_first_picture
  python3 "$here/x11_wm.py" close "$wid"
  expect_exit_zero "closing the window"
}

case_assets() {
  reference "$work/builtin.png"
  python3 "$here/make_assets.py" "$work/run/assets"
  reference "$work/expected.png"
  same_masked "$work/builtin.png" "$work/expected.png" &&
    fail "murvo-shot shows the built-in scene although assets/ holds a level and a texture pack"
  start_and_check_first_second "$work/expected.png"
  quit_game
}

# With --watch the game plays a level saved over the one it plays, refuses a broken one with a
# note, keeps the player's pose where its cell is still open, and follows a watched folder that
# is removed and made again.
case_watch() {
  python3 "$here/make_assets.py" "$work/run/assets"
  game_args=(--watch)
  start_and_wait_first_picture
  # The start cell (2, 16) is a wall in the second level: the player starts at its start.
  python3 "$here/make_assets.py" "$work/run/assets" --save second
  local saved_ms
  saved_ms=$(now_ms)
  reference "$work/second.png"
  wait_for_masked "$work/second.png" 20000 "the second level saved over the first"
  echo "the saved level was shown $(( $(now_ms) - saved_ms )) ms after it was saved"
  # The note lasts a second and comes once the watch has seen the save, which takes longer on a
  # loaded machine: pictures are taken back to back in bursts and compared after each burst, until
  # one shows the note or a generous deadline passes.
  python3 "$here/make_assets.py" "$work/run/assets" --save broken
  local shots n=0 started_ms burst_ms picture noted=0
  started_ms=$(now_ms)
  # The note covers rows above the HUD's line only; the level above it still plays.
  convert "$work/second.png" -crop 1280x680+0+0 "png:$work/second.top.png"
  while [ "$noted" -eq 0 ] && [ $(( $(now_ms) - started_ms )) -lt 30000 ]; do
    shots=()
    burst_ms=$(now_ms)
    while [ $(( $(now_ms) - burst_ms )) -lt 2500 ]; do
      n=$((n + 1))
      shot "$work/broken.$n.png"
      shots+=("$work/broken.$n.png")
    done
    for picture in "${shots[@]}"; do
      convert "$picture" -crop 1280x680+0+0 "png:$work/broken.top.png"
      same_masked "$work/broken.top.png" "$work/second.top.png" ||
        fail "the broken level changed the picture above the note ($picture)"
      same_masked "$picture" "$work/second.png" || noted=1
    done
  done
  [ "$noted" -eq 1 ] || fail "no note said that the broken level was refused ($n pictures)"
  wait_for_masked "$work/second.png" 10000 "the second level after the note"
  # Cell (20, 16), where the player stands, is open in the moved level: the pose stays.
  python3 "$here/make_assets.py" "$work/run/assets" --save moved
  reference "$work/moved.png" --pose $((20 * 64 + 32)),$((16 * 64 + 32)),256
  wait_for_masked "$work/moved.png" 20000 "the moved level, the pose kept"
  # rm -rf assets/textures; mkdir assets/textures: a pack written there is the one that plays.
  rm -rf "$work/run/assets/textures"
  mkdir "$work/run/assets/textures"
  python3 "$here/make_assets.py" "$work/run/assets" --pack teal
  reference "$work/teal.png" --pose $((20 * 64 + 32)),$((16 * 64 + 32)),256
  wait_for_masked "$work/teal.png" "$kEventTimeoutMs" "the pack in the textures folder made again"
  # rm -rf assets; mkdir assets: the level and the pack saved there play. The pose (20, 16) is
  # the second level's start.
  rm -rf "$work/run/assets"
  mkdir "$work/run/assets"
  python3 "$here/make_assets.py" "$work/run/assets"
  python3 "$here/make_assets.py" "$work/run/assets" --save second
  wait_for_masked "$work/second.png" "$kEventTimeoutMs" "the level in the assets folder made again"
  quit_game
}

# A termination request ends the game as closing its window does: SIGINT and SIGTERM through
# SDL, SIGHUP (its terminal went away) through the layer.
case_signals() {
  local signal
  for signal in TERM INT HUP; do
    start_and_wait_first_picture
    kill -s "$signal" "$game_pid"
    expect_exit_zero "SIG$signal"
  done
}

# With no display to reach, the game says so in exactly its own one line; the libraries behind
# SDL say nothing. Without arguments it ends with 0, as specified; a game started with arguments
# has not started and ends with 1, and a demo it was to record over stays as it was.
case_no_display() {
  printf 'W\nW\n' >"$work/run/old.demo"
  local args expected_rc
  for args in "" "--record old.demo" "--timedemo old.demo" "--play old.demo"; do
    [ -z "$args" ] && expected_rc=0 || expected_rc=1
    local rc=0
    # shellcheck disable=SC2086
    (cd "$work/run" && env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:1999 "${game[@]}" $args) \
      >"$work/game.out" 2>"$work/game.err" || rc=$?
    [ "$rc" -eq "$expected_rc" ] || fail "exit code $rc without a display for '$args', expected $expected_rc"
    [ ! -s "$work/game.out" ] || fail "output on stdout without a display for '$args': $(cat "$work/game.out")"
    local expected='murvo3d: cannot open a window: no display (is DISPLAY set?)'
    [ "$(cat "$work/game.err")" = "$expected" ] && [ "$(wc -l <"$work/game.err")" -eq 1 ] ||
      fail "stderr without a display for '$args' is not exactly '$expected': $(cat "$work/game.err")"
    [ "$(cat "$work/run/old.demo")" = "$(printf 'W\nW')" ] || fail "'$args' without a display changed the old demo"
    [ "$(ls -A "$work/run")" = "old.demo" ] || fail "'$args' without a display left files: $(ls -A "$work/run")"
  done
}

# Pictures of the window at a new size: the first-frame picture at the top-left, black beyond.
# The window at new_width x new_height shows the picture at the largest whole multiple of
# 320 x 240 that fits (at least 1), centred on black; a smaller window its top-left part.
expect_resized() {
  local new_width=$1 new_height=$2
  local deadline=$(( $(now_ms) + kEventTimeoutMs ))
  local scale=$(( new_width / 320 < new_height / 240 ? new_width / 320 : new_height / 240 ))
  [ "$scale" -ge 1 ] || scale=1
  local x=$(( (new_width - 320 * scale) / 2 )) y=$(( (new_height - 240 * scale) / 2 ))
  [ "$x" -ge 0 ] || x=0
  [ "$y" -ge 0 ] || y=0
  # The FPS digits, wherever the picture is and however large.
  local digits="rectangle $(( x + 42 * scale )),$(( y + 24 * scale )) $(( x + 76 * scale - 1 )),$(( y + 34 * scale - 1 ))"
  (cd "$work/run" && "$murvo_shot" --out "$work/small.png" --scale 1) || fail "murvo-shot failed"
  convert "$work/small.png" -scale "$(( scale * 100 ))%" -background black \
    -extent "${new_width}x${new_height}-${x}-${y}" -fill black -draw "$digits" \
    "png:$work/expected.$new_width.png"
  xdotool windowsize "$wid" "$new_width" "$new_height"
  while :; do
    shot "$work/current.png"
    convert "$work/current.png" -fill black -draw "$digits" "png:$work/current.masked.png"
    same_picture "$work/current.masked.png" "$work/expected.$new_width.png" && return 0
    [ "$(now_ms)" -lt "$deadline" ] ||
      fail "${new_width}x${new_height}: not the ${scale}x picture centred on black ($work/current.png)"
  done
}

case_resize() {
  start_and_wait_first_picture
  expect_resized 1500 1100
  expect_resized 800 600
  expect_resized 640 480
  expect_resized 300 200
  expect_resized "$kClientWidth" "$kClientHeight"
  quit_game
}

# The level folder on the command line: its assets are played although the game runs elsewhere.
case_folder() {
  python3 "$here/make_assets.py" "$work/run/level/assets"
  (cd "$work/run/level" && "$murvo_shot" --out "$work/expected.png" --scale 4) ||
    fail "murvo-shot in the level folder failed"
  reference "$work/builtin.png"
  same_masked "$work/builtin.png" "$work/expected.png" &&
    fail "the level folder's scene is the built-in one"
  game_args=(level)
  start_and_check_first_second "$work/expected.png"
  quit_game
}

# A game file in place of the folder: the zip of a level folder's assets shows the folder's scene.
case_game_file() {
  python3 "$here/make_assets.py" "$work/run/level/assets"
  (cd "$work/run/level" && "$murvo_shot" --out "$work/expected.png" --scale 4 &&
     python3 -m zipfile -c ../game.zip assets) || fail "murvo-shot or the zip in the level folder failed"
  rm -rf "$work/run/level"
  game_args=(game.zip)
  start_and_check_first_second "$work/expected.png"
  quit_game
}

# The reference picture `scale` times enlarged, as the fullscreen window shows it.
scaled_reference() {
  local out=$1 scale=$2
  (cd "$work/run" && "$murvo_shot" --out "$work/reference.1.png" --scale 1) ||
    fail "murvo-shot failed"
  convert "$work/reference.1.png" -scale "$(( scale * 100 ))%" "png:$out"
}

# A picture of the whole screen with the frame-rate digits of a picture enlarged 5 times at
# (200, 0) masked.
masked_fullscreen() {
  convert "$1" -fill black -draw 'rectangle 410,120 579,169' "png:$2"
}

case_fullscreen() {
  # 2000 x 1200: the picture fits 5 times (1600 x 1200), 200 pixels of black left and right.
  scaled_reference "$work/expected.5.png" 5
  convert -size 2000x1200 xc:black "$work/expected.5.png" -geometry +200+0 -composite \
    "png:$work/expected.screen.png"
  masked_fullscreen "$work/expected.screen.png" "$work/expected.screen.masked.png"
  start_and_wait_first_picture
  local toggle
  for toggle in F11 alt+Return; do
    xdotool key "$toggle"
    local deadline=$(( $(now_ms) + kEventTimeoutMs ))
    while :; do
      window_geometry
      if [ "$width" -eq 2000 ] && [ "$height" -eq 1200 ] && [ "$left" -eq 0 ] && [ "$top" -eq 0 ]; then
        import -silent -window root "png:$work/screen.png"
        masked_fullscreen "$work/screen.png" "$work/screen.masked.png"
        same_picture "$work/screen.masked.png" "$work/expected.screen.masked.png" && break
      fi
      [ "$(now_ms)" -lt "$deadline" ] ||
        fail "$toggle: the screen never showed the picture 5 times enlarged in the middle" \
          "(window ${width}x${height} at ($left, $top), last: $work/screen.png)"
      sleep 0.1
    done
    echo "$toggle: fullscreen ${width}x${height}, picture 1600x1200 at (200, 0)"
    xdotool key "$toggle"
    deadline=$(( $(now_ms) + kEventTimeoutMs ))
    while :; do
      window_geometry
      [ "$width" -eq "$kClientWidth" ] && [ "$height" -eq "$kClientHeight" ] && break
      [ "$(now_ms)" -lt "$deadline" ] ||
        fail "$toggle again: the window is ${width}x${height}, not the 1280x960 window"
      sleep 0.1
    done
    if [ "$wine" -eq 0 ]; then
      [ "$left" -eq 100 ] && [ "$top" -eq 50 ] || fail "the window came back at ($left, $top)"
    fi
    wait_for_masked "$work/expected.png" "$kEventTimeoutMs" "$toggle again"
  done
  quit_game
}

screenshot_count() {
  find "$work/run" -maxdepth 1 -name 'murvo3d-*.png' | wc -l
}

# Presses F12 and waits for its file; pictures are taken back to back from the press until a
# second after the file appeared (the note shows for a second) and compared afterwards. 0 when
# one of them shows the note: a picture other than `expected` (frame-rate digits masked).
press_f12_and_catch_note() {
  local expected=$1
  local before pressed found=0 n=0
  before=$(screenshot_count)
  pressed=$(now_ms)
  xdotool key F12
  local deadline=$(( pressed + kEventTimeoutMs ))
  local shots=()
  while [ "$found" -eq 0 ] || [ $(( $(now_ms) - found )) -lt 1000 ]; do
    n=$((n + 1))
    shot "$work/note.$n.png"
    shots+=("$work/note.$n.png")
    if [ "$found" -eq 0 ] && [ "$(screenshot_count)" -gt "$before" ]; then
      found=$(now_ms)
    fi
    [ "$found" -ne 0 ] || [ "$(now_ms)" -lt "$deadline" ] ||
      fail "F12 wrote no murvo3d-*.png into the level folder"
  done
  local picture
  for picture in "${shots[@]}"; do
    if ! is_black "$picture" && ! same_masked "$picture" "$expected"; then
      return 0
    fi
  done
  return 1
}

# F12 writes the frame as the window shows it, without the note that confirms it. A press whose
# second of note fell between two pictures (a loaded machine) is repeated, up to kAttempts.
case_screenshot() {
  start_and_wait_first_picture
  local attempt noted=0
  for attempt in $(seq 1 "$kAttempts"); do
    if press_f12_and_catch_note "$work/expected.png"; then
      noted=1
      break
    fi
    echo "attempt $attempt: no picture showed the note" >&2
  done
  [ "$noted" -eq 1 ] || fail "no note was shown after F12 in $kAttempts presses"
  local saved
  for saved in "$work/run"/murvo3d-*.png; do
    basename "$saved" | grep -Eq '^murvo3d-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$' ||
      fail "the screenshot is named $(basename "$saved")"
    [ "$(identify -format '%wx%h' "$saved")" = "320x240" ] || fail "the screenshot is not 320x240"
    convert "$saved" -scale 400% "png:$work/saved.4.png"
    same_masked "$work/saved.4.png" "$work/expected.png" ||
      fail "the screenshot $(basename "$saved") differs from the scene"
  done
  # After a second the note is gone and the window shows what the file holds.
  wait_for_masked "$work/saved.4.png" "$kEventTimeoutMs" "a second after F12"
  local before
  before=$(screenshot_count)
  xdotool key F12
  local deadline=$(( $(now_ms) + kEventTimeoutMs ))
  until [ "$(screenshot_count)" -eq $((before + 1)) ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "another F12 did not write another file"
    sleep 0.05
  done
  quit_game
}

# Recorded with real key presses, replayed headless: the last frame equals the window's picture.
case_record() {
  game_args=(--record demo.txt)
  start_and_wait_first_picture
  xdotool keydown w
  wait_for_change "$work/expected.png" "$kEventTimeoutMs" "W held"
  xdotool keydown Right
  sleep 0.3
  xdotool keyup w
  xdotool keyup Right
  xdotool key m
  xdotool keydown e
  sleep 0.1
  xdotool keyup e
  wait_for_still "$work/window.png" "$kEventTimeoutMs" "keys released"
  # Closed rather than left with Esc, so that no frame of the demo holds Esc and its replay in the
  # window keeps running.
  python3 "$here/x11_wm.py" close "$wid"
  expect_exit_zero "closing the window"
  local frames
  frames=$(grep -cv '^#' "$work/run/demo.txt" || true)
  [ "$frames" -gt 0 ] || fail "the demo holds no frame"
  grep -q '^W' "$work/run/demo.txt" || fail "the demo holds no W: $(head -n 5 "$work/run/demo.txt")"
  reference "$work/replayed.png" --keys "$work/run/demo.txt" --frames "$frames"
  same_masked "$work/replayed.png" "$work/window.png" ||
    fail "frame $frames of the demo replays differently from the window ($work/replayed.png)"
  echo "$frames frames replayed to the window's last picture"
  # The same demo played in the window ends in the same picture.
  game_args=(--play demo.txt)
  start_game
  wait_for_masked "$work/replayed.png" "$kEventTimeoutMs" "--play"
  quit_game
}

# A click in the picture takes the mouse and relative motion turns the view; the first Esc lets
# the mouse go and the game plays on, the next one ends it. The demo holds the turns, and
# murvo-shot and the window replay them to the window's picture.
case_mouse() {
  game_args=(--record demo.txt)
  start_and_wait_first_picture
  cp "$work/expected.png" "$work/start.png"
  xdotool mousemove --window "$wid" 640 480 click 1
  local deadline=$(( $(now_ms) + kEventTimeoutMs ))
  while :; do
    xdotool mousemove_relative -- 25 0
    shot "$work/current.png"
    same_masked "$work/current.png" "$work/start.png" || break
    [ "$(now_ms)" -lt "$deadline" ] || fail "mouse motion after a click did not turn the view"
  done
  wait_for_still "$work/window.png" "$kEventTimeoutMs" "mouse at rest"
  xdotool key Escape
  # The mouse is free again: its motion turns nothing, and the game goes on.
  xdotool mousemove_relative -- 200 0
  wait_for_still "$work/after.png" "$kEventTimeoutMs" "mouse let go"
  same_masked "$work/after.png" "$work/window.png" || fail "motion after the first Esc turned the view"
  kill -0 "$game_pid" 2>/dev/null || fail "the first Esc ended the game although it held the mouse"
  quit_game
  grep -q 'Turn:' "$work/run/demo.txt" || fail "the demo holds no turn: $(head -n 5 "$work/run/demo.txt")"
  local frames
  frames=$(grep -cv '^#' "$work/run/demo.txt" || true)
  reference "$work/replayed.png" --keys "$work/run/demo.txt" --frames "$frames"
  same_masked "$work/replayed.png" "$work/window.png" ||
    fail "frame $frames of the mouse demo replays differently from the window ($work/replayed.png)"
  echo "$frames frames with mouse turns replayed to the window's last picture"
  # The same demo played in the window turns the same way.
  game_args=(--play demo.txt)
  start_game
  wait_for_masked "$work/replayed.png" "$kEventTimeoutMs" "--play of the mouse demo"
  quit_game
}

# A bad argument: one line on stderr (and on Windows a message box), exit code 2, no game window.
# A timedemo plays every frame of its demo in the window without pacing, prints one line on
# stdout and ends by itself; a header naming another level is one warning on stderr.
case_timedemo() {
  local frames=120
  {
    echo "# murvo3d demo: one line per frame, the keys held in it"
    echo "# level: crc32 00000000"
    for i in $(seq 1 "$frames"); do
      if [ "$i" -le 60 ]; then echo W; else echo "W Right"; fi
    done
  } >"$work/run/demo.txt"
  (cd "$work/run" && exec "${game[@]}" --timedemo demo.txt) >"$work/game.out" 2>"$work/game.log" &
  game_pid=$!
  expect_exit_zero "the timedemo"
  tr -d '\r' <"$work/game.out" >"$work/result.txt"
  local number='[0-9]+\.[0-9]{3}'
  grep -Eq "^$frames frames in $number s: [0-9]+\.[0-9] fps; per frame min / median / max $number / $number / $number ms\$" \
    "$work/result.txt" || fail "no timedemo line on stdout: $(cat "$work/result.txt")"
  [ "$(grep -c . "$work/result.txt")" -eq 1 ] || fail "stdout is not one line: $(cat "$work/result.txt")"
  [ "$(grep -c 'warning: the demo was recorded with another level' "$work/game.log")" -eq 1 ] ||
    fail "not one warning about the level: $(cat "$work/game.log")"
  cat "$work/result.txt"
}

# The game's sound through SDL's disk driver, which writes what the device plays to a file: a
# demo played in the window is heard (the file holds sound), and nothing with the volume at 0;
# under Wine the demo plays through waveOut without an error.
case_sound() {
  local frames=90
  {
    for i in $(seq 1 "$frames"); do
      if [ "$i" -le 45 ]; then echo W; else echo "W Right"; fi
    done
  } >"$work/run/demo.txt"
  reference "$work/played.png" --keys "$work/run/demo.txt" --frames "$frames"
  local volume peak
  if [ "$wine" -eq 1 ]; then
    # The real waveOut calls on Wine's null sound driver (the machine may have no sound card):
    # the demo plays as without sound, and neither the game nor Wine's sound layers report an
    # error.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1 ||
      fail "cannot choose Wine's null sound driver"
    game_args=(--play demo.txt)
    WINEDEBUG=-all,err+winmm,err+wave,err+mmdevapi,err+driver start_game
    wait_for_masked "$work/played.png" "$kEventTimeoutMs" "--play with sound"
    quit_game
    [ ! -s "$work/game.log" ] || fail "an error with sound on: $(cat "$work/game.log")"
    return 0
  fi
  for volume in 70 0; do
    game_args=(--play demo.txt --sound.volume "$volume")
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound-$volume.raw" start_game
    wait_for_masked "$work/played.png" "$kEventTimeoutMs" "--play with volume $volume"
    quit_game
    [ ! -s "$work/game.log" ] || fail "the game printed with sound on: $(cat "$work/game.log")"
    peak=$(python3 -c 'import sys, array; a = array.array("h", open(sys.argv[1], "rb").read()); print(len(a) and max(map(abs, a)))' "$work/sound-$volume.raw")
    if [ "$volume" -eq 0 ]; then
      [ "$peak" -eq 0 ] || fail "volume 0 was heard (peak $peak)"
    else
      [ "$peak" -gt 1000 ] || fail "the demo was not heard (peak $peak)"
    fi
    echo "volume $volume: peak $peak in $(stat -c %s "$work/sound-$volume.raw") bytes"
  done
}

case_bad_argument() {
  (cd "$work/run" && exec "${game[@]}" --no-such-option) >"$work/game.out" 2>"$work/game.log" &
  game_pid=$!
  if [ "$wine" -eq 1 ]; then
    local deadline=$(( $(now_ms) + kStartTimeoutMs ))
    local box=""
    while [ -z "$box" ]; do
      box=$(xdotool search --onlyvisible --name '^murvo3d$' 2>/dev/null | head -n 1 || true)
      kill -0 "$game_pid" 2>/dev/null || break
      [ "$(now_ms)" -lt "$deadline" ] || fail "no message box within ${kStartTimeoutMs} ms"
      sleep 0.1
    done
    [ -n "$box" ] || fail "the game ended without a message box"
    xdotool search --onlyvisible --name "$kTitleRegex" >/dev/null 2>&1 &&
      fail "the game window opened for a bad argument"
    python3 "$here/x11_wm.py" focus "$box"
    xdotool windowfocus --sync "$box" key Return
  fi
  local rc=0
  wait "$game_pid" || rc=$?
  game_pid=""
  [ "$rc" -eq 2 ] || fail "exit code $rc for a bad argument, expected 2"
  grep -q -- '--no-such-option' "$work/game.log" || fail "stderr does not name the argument"
  [ "$(grep -c . "$work/game.log")" -eq 1 ] || fail "stderr is not one line: $(cat "$work/game.log")"
  [ -s "$work/game.out" ] && fail "something was written to stdout"
  if xdotool search --onlyvisible --name "$kTitleRegex" >/dev/null 2>&1; then
    fail "a game window is shown"
  fi
  # What the user typed reaches the terminal escaped: no control character of it, C0 or C1.
  if [ "$wine" -eq 0 ]; then
    rc=0
    (cd "$work/run" && exec "${game[@]}" $'--bad\e[2J\x9b') >"$work/game.out" 2>"$work/game.log" || rc=$?
    [ "$rc" -eq 2 ] || fail "exit code $rc for a bad argument with controls, expected 2"
    grep -qF -- '--bad\x1B[2J\x9B' "$work/game.log" || fail "stderr does not show the controls escaped: $(cat -v "$work/game.log")"
    LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x80-\x9f]' "$work/game.log" && fail "stderr holds a control character: $(cat -v "$work/game.log")"
  fi
  return 0
}

# --help prints its text where it is sent, and ends with 0 opening no game window. Under Wine,
# with its output on a device that is no console and without a console to attach to (as from
# Explorer), it is a message box that fits a 1024 x 768 screen.
case_help() {
  (cd "$work/run" && exec "${game[@]}" --help) >"$work/help.out" 2>"$work/game.log" &
  game_pid=$!
  expect_exit_zero "--help"
  grep -q -- '--record FILE' "$work/help.out" || fail "--help did not reach stdout: $(head -n 3 "$work/help.out")"
  [ ! -s "$work/game.log" ] || fail "--help wrote to stderr: $(cat "$work/game.log")"
  [ "$wine" -eq 1 ] || return 0
  (cd "$work/run" && exec "${game[@]}" --help >/dev/null 2>/dev/null) &
  game_pid=$!
  local deadline=$(( $(now_ms) + kStartTimeoutMs ))
  local box=""
  while [ -z "$box" ]; do
    box=$(xdotool search --onlyvisible --name '^murvo3d$' 2>/dev/null | head -n 1 || true)
    kill -0 "$game_pid" 2>/dev/null || fail "--help without an output ended without a box"
    [ "$(now_ms)" -lt "$deadline" ] || fail "no help box within ${kStartTimeoutMs} ms"
    sleep 0.1
  done
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$box" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "help box: ${WIDTH}x${HEIGHT} at $X,$Y"
  [ "$(( Y + HEIGHT ))" -le 768 ] && [ "$(( X + WIDTH ))" -le 1024 ] ||
    fail "the help box (${WIDTH}x${HEIGHT} at $X,$Y) does not fit a 1024 x 768 screen"
  python3 "$here/x11_wm.py" focus "$box"
  xdotool windowfocus --sync "$box" key Return
  expect_exit_zero "the help box"
}

[ "$case_name" = fullscreen ] && screen_size=2000x1200
[ "$case_name" = help ] && screen_size=1024x768
start_xvfb
case "$case_name" in
  folder) case_folder ;;
  game-file) case_game_file ;;
  fullscreen) case_fullscreen ;;
  screenshot) case_screenshot ;;
  record) case_record ;;
  mouse) case_mouse ;;
  bad-argument) case_bad_argument ;;
  timedemo) case_timedemo ;;
  help) case_help ;;
  window) case_window ;;
  first-frame) case_first_frame ;;
  walk) case_walk ;;
  minimap) case_minimap ;;
  minimap-hold) case_minimap_hold ;;
  escape) case_escape ;;
  close) case_close ;;
  assets) case_assets ;;
  watch) case_watch ;;
  resize) case_resize ;;
  signals) case_signals ;;
  no-display) case_no_display ;;
  sound) case_sound ;;
  *) usage ;;
esac
echo "PASS ($case_name)"
