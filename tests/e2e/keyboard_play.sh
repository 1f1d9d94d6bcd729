#!/usr/bin/env bash
# Mission 1 played as a person plays it: the real game in a window of a virtual X display,
# driven only by keys and the mouse sent through the X server (xdotool), never by the bot.
# The player runs to the first cover by itself and the first encounter starts there; then
# SPACE (the next-cover key) must take it to the second cover and its encounter, and a mouse
# click on the HUD's NEXT COVER button to the third. Along the way it looks around with the
# mouse and fires with F, as a player would. The trace shows each encounter starting.
#     tests/e2e/keyboard_play.sh path/to/vornek [WORK_FOLDER]
# Exit 0 when all three encounters started; non-zero, with what was seen, otherwise.
set -euo pipefail

VORNEK=${1:?usage: keyboard_play.sh path/to/vornek [WORK_FOLDER]}
# Every wait is this long at most: an ASan build on a software renderer is slow.
WAIT_SECONDS=${KEYBOARD_PLAY_WAIT:-240}

for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "keyboard_play: $tool is missing: run scripts/setup to install the test's packages" >&2
    exit 1
  fi
done
# Once round: start a virtual display of our own (-a picks a free number) and run again in it.
if [ -z "${KEYBOARD_PLAY_IN_XVFB:-}" ]; then
  exec env KEYBOARD_PLAY_IN_XVFB=1 xvfb-run -a -s '-screen 0 800x600x24' "$0" "$@"
fi

WORK=${2:-}
OWN_WORK=0
if [ -z "$WORK" ]; then
  WORK=$(mktemp -d)
  OWN_WORK=1
fi
mkdir -p "$WORK"
TRACE=$WORK/trace.jsonl
LOG=$WORK/log.txt
rm -f "$TRACE"

# The software GL driver leaves allocations LeakSanitizer cannot name once it is unloaded.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
# A small window keeps software GL quick; 30 frames a second are plenty for a player's hands.
"$VORNEK" --scene Gameplay1 --mission 1 --window 640x360 --max-fps 30 --seed 1 \
  --data-dir "$WORK/save" --trace "$TRACE" >"$LOG" 2>&1 &
GAME=$!
stop_game() {
  kill "$GAME" 2>/dev/null || true
  wait "$GAME" 2>/dev/null || true
}
trap 'stop_game; if [ $OWN_WORK = 1 ]; then rm -rf "$WORK"; fi' EXIT

fail() {
  echo "keyboard_play: $*" >&2
  echo "keyboard_play: the trace's last events:" >&2
  tail -n 8 "$TRACE" 2>/dev/null | cut -c1-200 >&2 || true
  echo "keyboard_play: the game's last lines:" >&2
  tail -n 8 "$LOG" >&2 || true
  exit 1
}

# Waits until the trace shows encounter NAME starting; fails when the game ends or time runs out.
wait_for_encounter() {
  local name=$1 until=$((SECONDS + WAIT_SECONDS))
  until grep -q "\"event\":\"encounter_started\".*\"name\":\"$name\"" "$TRACE" 2>/dev/null; do
    kill -0 "$GAME" 2>/dev/null || fail "the game ended before $name started"
    [ $SECONDS -lt $until ] || fail "$name did not start within $WAIT_SECONDS s"
    sleep 0.5
  done
  echo "keyboard_play: $name started"
}

WINDOW=$(timeout "$WAIT_SECONDS" xdotool search --sync --name '^Vornek Strike$' | head -n 1) ||
  fail "no game window appeared within $WAIT_SECONDS s"
# No window manager: give the window the keyboard ourselves, and keep the pointer on it.
xdotool windowfocus --sync "$WINDOW"
xdotool mousemove --window "$WINDOW" 320 180

wait_for_encounter Encounter0

# Look to the right and back by dragging, then fire a short burst with F.
xdotool mousemove --window "$WINDOW" 320 120 mousedown 1 sleep 0.2 mousemove --window "$WINDOW" 380 120 sleep 0.2 \
  mousemove --window "$WINDOW" 320 120 sleep 0.2 mouseup 1
xdotool keydown f sleep 0.6 keyup f
# On to the next cover with the keyboard.
xdotool key space
wait_for_encounter Encounter1

# And to the one after with the mouse, on the HUD's NEXT COVER button (bottom middle).
xdotool mousemove --window "$WINDOW" 320 325 click 1
wait_for_encounter Encounter2
echo "keyboard_play: three encounters reached with the keyboard and the mouse"
