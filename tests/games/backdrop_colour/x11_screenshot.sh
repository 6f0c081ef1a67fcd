#!/usr/bin/env bash
# Runs a game in a real window under Xvfb and takes screenshots of the root
# window (xwd) until at least MIN_PIXELS pixels show COLOUR (RRGGBB hex), then
# asks the game to close (SIGTERM reaches the script's Quit) and expects it to
# end cleanly. Exit 77 (skipped) when xvfb-run or xwd is missing.
#
# usage: x11_screenshot.sh PZE GAME_DIR COLOUR MIN_PIXELS
set -uo pipefail

self=$(realpath "$0") pze=$(realpath "$1") game=$(realpath "$2")
colour=$(echo "$3" | tr 'A-F' 'a-f') min_pixels=$4

for tool in xvfb-run xwd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing (Debian packages xvfb, x11-apps): the real-window test is skipped"
    exit 77
  fi
done

if [ -z "${PZE_IN_XVFB:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$game"/. "$work"/
  cd "$work" || exit 1
  # A 24-bit screen: the default 8-bit one would quantise the colour.
  # -noreset: the server would reset whenever its last client leaves and
  # drop the connections that arrive meanwhile.
  PZE_IN_XVFB=1 xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$self" "$pze" "$game" "$colour" "$min_pixels"
  exit $?
fi

# --- inside Xvfb, in the game's copy ---------------------------------------

# Big-endian 32-bit word number $2 of file $1 (xwd writes its header so).
be32() {
  od -An -v -tu1 -j $(($2 * 4)) -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'
}

# Pixels of the screenshot $1 that have the colour.
count_colour() {
  local shot=$1 header_size width height byte_order bits line colours
  header_size=$(be32 "$shot" 0)
  width=$(be32 "$shot" 4)
  height=$(be32 "$shot" 5)
  byte_order=$(be32 "$shot" 7)
  bits=$(be32 "$shot" 11)
  line=$(be32 "$shot" 12)
  colours=$(be32 "$shot" 19)
  if { [ "$bits" -ne 24 ] && [ "$bits" -ne 32 ]; } || [ "$byte_order" -ne 0 ]; then
    echo "unexpected screenshot layout: $bits bits per pixel, byte order $byte_order" >&2
    echo 0
    return
  fi
  # One row a line; each pixel blue, green, red (and a pad byte at 32 bits).
  od -An -v -tx1 -w"$line" -j $((header_size + colours * 12)) "$shot" |
    awk -v c="$colour" -v w="$width" -v h="$height" -v step=$((bits / 8)) '
      NR <= h { for (i = 1; i <= w * step; i += step) if ($(i + 2) $(i + 1) $i == c) n++ }
      END { print n + 0 }'
}

"$pze" >stdout.txt 2>stderr.txt &
pid=$!
found=0 pixels=0 deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$pid" 2>/dev/null || break
  if xwd -root -silent >shot.xwd 2>/dev/null; then
    pixels=$(count_colour shot.xwd)
    if [ "$pixels" -ge "$min_pixels" ]; then found=1; break; fi
  fi
  sleep 0.1
done

status=0
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the game did not end after SIGTERM"
    kill -KILL "$pid"
    status=1
  fi
fi
wait "$pid"
rc=$?
echo "----- pze stderr -----"
cat stderr.txt
echo "----------------------"
if [ $found -ne 1 ]; then
  echo "FAIL: the screen never showed $min_pixels pixels of #$colour (last screenshot: $pixels)"
  status=1
fi
if [ $rc -ne 0 ]; then echo "FAIL: pze exited with $rc"; status=1; fi
if grep -q '^\(Error\|Alert\): ' stderr.txt; then echo "FAIL: the game reported a message"; status=1; fi
[ $status -eq 0 ] && echo "PASS: $pixels pixels of #$colour"
exit $status
