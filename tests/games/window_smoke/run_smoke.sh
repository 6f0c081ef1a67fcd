#!/usr/bin/env bash
# Starts the real `pze` (a real window: no PZE_HEADLESS) under a virtual X
# server, waits until the game's window is viewable with the title its script
# gave it, then asks the game to end and expects exit code 0 and no "Error"
# box. Exits 77 (skipped) when a tool it needs is missing.
#
# usage: run_smoke.sh PZE GAME_DIR wm_close|sigterm [CLOSE_TOOL] [BITS]
#   wm_close  the window manager's close request (CLOSE_TOOL sends it)
#   sigterm   SIGTERM to the process
#   BITS      the desktop's colour: 15, 16 or 24 bits deep (default 24, which
#             SDL takes for 32-bit pixels), or 32: a depth-24 screen whose
#             windows use its 32-bit visual
set -uo pipefail
title="PZE smoke window"

if [ "${1:-}" = "--inside-xvfb" ]; then
  pze=$2 ending=$3 close_tool=$4 bits=$5
  if [ "$bits" = 32 ]; then
    visual=$(xdpyinfo | awk '/visual id:/ { id = $3 } /depth: +32 planes/ { print id; exit }')
    if [ -z "$visual" ]; then echo "FAIL: the X server has no 32-bit visual"; exit 1; fi
    export SDL_VIDEO_X11_VISUALID=$visual
  fi
  echo "desktop: $(xdpyinfo | grep 'depth of root window'), visual ${SDL_VIDEO_X11_VISUALID:-default}"
  "$pze" 2>"stderr.txt" &
  pid=$!
  shown=0
  for _ in $(seq 1 400); do
    if xwininfo -name "$title" 2>/dev/null | grep -q "IsViewable"; then shown=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  unsent=0
  if [ "$ending" = wm_close ]; then
    if ! "$close_tool" "$title"; then unsent=1; kill -TERM "$pid" 2>/dev/null; fi
  else
    kill -TERM "$pid" 2>/dev/null
  fi
  # The game must end by itself; a hung game fails the test.
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  hung=0
  if kill -0 "$pid" 2>/dev/null; then hung=1; kill -KILL "$pid"; fi
  wait "$pid"
  rc=$?
  echo "----- pze stderr -----"; cat stderr.txt; echo "----------------------"
  fail=0
  if [ $shown -ne 1 ]; then echo "FAIL: no viewable window titled '$title'"; fail=1; fi
  if [ $unsent -ne 0 ]; then echo "FAIL: the close request could not be sent"; fail=1; fi
  if [ $hung -ne 0 ]; then echo "FAIL: the game did not end after the $ending"; fail=1; fi
  if [ $rc -ne 0 ]; then echo "FAIL: exit code $rc, expected 0"; fail=1; fi
  if grep -q '^Error: ' stderr.txt; then echo "FAIL: an \"Error\" box"; fail=1; fi
  [ $fail -eq 0 ] && echo "PASS"
  exit $fail
fi

pze=$1 game=$2 ending=$3 close_tool=${4:-} bits=${5:-24}
for tool in xvfb-run xwininfo xdpyinfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (scripts/deps.sh installs xvfb and x11-utils)"
    exit 77
  fi
done
if [ "$ending" = wm_close ] && [ ! -x "$close_tool" ]; then
  echo "SKIPPED: no tool to send a window manager's close (libx11-dev is missing)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game"/DATA "$work"/
cd "$work" || exit 1
unset PZE_HEADLESS SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
screen_depth=$bits
[ "$bits" = 32 ] && screen_depth=24
# -noreset: an X server resets itself whenever its last client leaves and
# drops the connections that arrive meanwhile, so the probes' short
# connections made the game's own fail now and then.
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x$screen_depth -noreset" "$0" --inside-xvfb "$pze" "$ending" "$close_tool" "$bits"
