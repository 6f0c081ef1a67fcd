#!/usr/bin/env bash
# Runs one end-to-end game with the real `pze`, headless, and checks what it did.
#
# usage: run_game.sh --pze PATH --game DIR [options] [-- pze arguments]
#   --game DIR          the game folder; its contents are copied to a fresh temp
#                       directory (or to --folder in it), which becomes pze's
#                       current directory
#   --folder NAME       the game's folder is NAME inside the temp directory (any
#                       Linux name, '\' included); --setup and pze run there,
#                       and the game may rename it
#   --setup CMD         a shell command run in the game's folder before pze starts
#   --env NAME=VALUE    put NAME into pze's environment (repeatable)
#   --expect REGEX      stderr must match (extended regex; repeatable)
#   --reject REGEX      stderr must not match (repeatable)
#   --expect-once REGEX exactly one line of stderr matches (repeatable)
#   --max-lines N       stderr has at most N lines
#   --errors N          exactly N "Error" boxes (default 0)
#   --signal SIG        send SIG to pze once stderr matches --signal-after
#   --signal-after RE   (default: send after 1 second)
#   --signal-after-file NAME
#                       instead: once the game's folder holds NAME
#   --signal-after-box RE
#                       instead, with --xvfb: once a line of the log of the
#                       boxes shown matches RE
#   --signal-again-after RE
#                       send SIG a second time once stderr matches RE after
#                       the first one was sent
#   --signal-again-in S send SIG a second time S seconds after pze took the
#                       first (two that wait to be taken at once are one);
#                       with --signal-again, S seconds after the first
#   --signal-again-at S send SIG a second time S seconds after the first was
#                       sent, taken or not
#   --signal-again SIG2 the second signal is SIG2 instead of SIG
#   --signal-group      send SIG to pze's process group (pze and the
#                       processes it made, as a terminal's Ctrl+C does);
#                       under --xvfb pze gets a session and group of its own
#   --meanwhile CMD     a shell command run in the game's folder once, while
#                       pze runs, when stderr matches --meanwhile-after RE;
#                       the test fails when it fails or is never run
#   --meanwhile-after RE
#   --after CMD         a shell command run in the game's folder once pze has
#                       ended, with PZE_STDERR naming the file that holds
#                       pze's stderr; the test fails when it fails (files it
#                       left, lines that must come with others)
#   --timeout S         kill pze after S seconds (default 60); a timeout fails
#   --exit CODE         expected exit code (default 0); CODE,CODE... for any
#                       one of them
#   --preload LIB       pze runs with LIB in LD_PRELOAD (that process only)
#   --ulimit-processes N
#                       pze runs under `ulimit -u N`; as root, whom the limit
#                       does not bind, under a user id that owns no process
#   --not-headless      leave PZE_HEADLESS and the SDL drivers to the test's
#                       environment (no display is given either: DISPLAY and
#                       WAYLAND_DISPLAY are unset, so no box can block)
#   --xvfb              a real window instead: pze runs on a virtual X server
#                       (xvfb-run -a, a 24-bit screen) under the box answerer
#                       (--box-answerer), which answers each message box with
#                       Return as a player would and logs the boxes the X
#                       server showed; they must be drawn, close on the answer
#                       and be, in order, the "Alert" and "Error" boxes on
#                       stderr. No process pze started (a box's) may outlive
#                       it. Exits 77 (skipped) when xvfb-run or the answerer
#                       is missing
#   --box-answerer PATH tests/support/x11_box_answerer, for --xvfb
#   --leave-boxes-open  with --xvfb: the answerer answers no box, and logs
#                       each once drawn ("drawn, left open"): a box waits
#                       until the game ends
#   --no-core-fonts     with --xvfb: the X server has its built-in fonts only,
#                       as one without Debian's xfonts-base, where SDL cannot
#                       show a box: none may show, and stderr must say once
#                       that boxes cannot be shown
#   --expect-box REGEX  with --xvfb: a line of the answerer's log of the boxes
#                       shown must match (repeatable), e.g.
#                       ^box "Error" over "My game" 
#   --runs N            the whole test N times, each in a fresh copy of the
#                       game; it passes only when every run passes (a fault
#                       that shows in some runs only)
# A message box is written to stderr as "<title>: <text>", so an "Error" box is
# a line starting with "Error: " and a script reports with alert(), which
# gives "Alert: <text>".
set -uo pipefail

# --runs N: this script again for each run, with the other options.
runs=1 once=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --) once+=("$@"); break ;;
    *) once+=("$1"); shift ;;
  esac
done
[ "$runs" -ge 1 ] 2>/dev/null || { echo "run_game.sh: --runs takes a count of 1 or more" >&2; exit 2; }
if [ "$runs" -ne 1 ]; then
  for ((run = 1; run <= runs; ++run)); do
    echo "===== run $run of $runs"
    "$0" ${once[@]+"${once[@]}"} || { echo "FAIL: run $run of $runs"; exit 1; }
  done
  exit 0
fi
set -- ${once[@]+"${once[@]}"}

pze="" game="" folder="" setup="" after="" sig="" sig_after="" sig_again_after="" timeout_s=60 want_errors=0
sig_after_file="" sig_after_box="" sig_again_in="" sig_again_at="" sig_again="" group=0 meanwhile="" meanwhile_after=""
preload="" max_processes=""
want_exit=0 headless=1 xvfb=0 answerer="" expect_boxes=() core_fonts=1 leave_open=0
expects=() rejects=() onces=() envs=() args=() launcher=() max_lines=""
while [ $# -gt 0 ]; do
  case "$1" in
    --pze) pze=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    --setup) setup=$2; shift 2 ;;
    --after) after=$2; shift 2 ;;
    --env) envs+=("$2"); shift 2 ;;
    --expect) expects+=("$2"); shift 2 ;;
    --reject) rejects+=("$2"); shift 2 ;;
    --max-lines) max_lines=$2; shift 2 ;;
    --expect-once) onces+=("$2"); shift 2 ;;
    --errors) want_errors=$2; shift 2 ;;
    --signal) sig=$2; shift 2 ;;
    --signal-after) sig_after=$2; shift 2 ;;
    --signal-again-after) sig_again_after=$2; shift 2 ;;
    --signal-after-file) sig_after_file=$2; shift 2 ;;
    --signal-after-box) sig_after_box=$2; shift 2 ;;
    --signal-again-in) sig_again_in=$2; shift 2 ;;
    --signal-again-at) sig_again_at=$2; shift 2 ;;
    --signal-again) sig_again=$2; shift 2 ;;
    --signal-group) group=1; shift ;;
    --meanwhile) meanwhile=$2; shift 2 ;;
    --meanwhile-after) meanwhile_after=$2; shift 2 ;;
    --leave-boxes-open) leave_open=1; shift ;;
    --timeout) timeout_s=$2; shift 2 ;;
    --exit) want_exit=$2; shift 2 ;;
    --preload) preload=$2; shift 2 ;;
    --ulimit-processes) max_processes=$2; shift 2 ;;
    --not-headless) headless=0; shift ;;
    --xvfb) xvfb=1; shift ;;
    --box-answerer) answerer=$2; shift 2 ;;
    --expect-box) expect_boxes+=("$2"); shift 2 ;;
    --no-core-fonts) core_fonts=0; shift ;;
    --) shift; args=("$@"); break ;;
    *) echo "run_game.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$pze" ] || { echo "run_game.sh: no pze at '$pze'" >&2; exit 2; }
if { [ ${#expect_boxes[@]} -gt 0 ] || [ $core_fonts -eq 0 ] || [ $leave_open -eq 1 ] || [ -n "$sig_after_box" ]; } &&
   [ $xvfb -eq 0 ]; then
  echo "run_game.sh: --expect-box, --signal-after-box, --leave-boxes-open and --no-core-fonts need --xvfb" \
       "(only a real window shows boxes)" >&2; exit 2
fi
if [ -n "$meanwhile" ] && [ -z "$meanwhile_after" ]; then
  echo "run_game.sh: --meanwhile needs --meanwhile-after" >&2; exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$work${folder:+/$folder}
mkdir -p -- "$here"
if [ -n "$game" ]; then cp -r "$game"/. "$here"/; fi
rm -f "$here/test.cmake"
cd "$here"
if [ -n "$setup" ]; then bash -c "$setup" || { echo "setup failed: $setup" >&2; exit 1; }; fi

if [ $xvfb -eq 1 ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIPPED: xvfb-run is missing (scripts/deps.sh installs xvfb)"
    exit 77
  fi
  if [ ! -x "$answerer" ]; then
    echo "SKIPPED: no box answerer, which needs libx11-dev (scripts/deps.sh installs it with libsdl2-dev)"
    exit 77
  fi
  # x11 only: SDL would otherwise fall back to its offscreen driver when
  # the display cannot be opened, and the game would pass without a window.
  unset PZE_HEADLESS
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  # -noreset: the server would reset whenever its last client leaves and
  # drop the connections that arrive meanwhile.
  server="-screen 0 1280x1024x24 -noreset"
  [ $core_fonts -eq 0 ] && server+=" -fp built-ins"
  answer=(--pid-file "$work/.pid")
  [ $leave_open -eq 1 ] && answer+=(--leave-open)
  [ $group -eq 1 ] && answer+=(--own-session)
  launcher=(xvfb-run -a -s "$server" "$answerer" "${answer[@]}" "$work/.boxes" --)
elif [ $headless -eq 1 ]; then
  export PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
else
  unset PZE_HEADLESS DISPLAY WAYLAND_DISPLAY
fi
# pze itself, through commands that exec it (it keeps their process id).
game_command=("$pze")
[ -n "$preload" ] && game_command=(env "LD_PRELOAD=$preload" "${game_command[@]}")
if [ -n "$max_processes" ]; then
  # A user id of this run's own, so that no other process counts against
  # the limit (a process id is unique while this script runs).
  [ "$(id -u)" -eq 0 ] && game_command=(setpriv --reuid=$((1000000 + $$)) --regid=$((1000000 + $$)) --clear-groups
                                        "${game_command[@]}")
  game_command=(bash -c 'ulimit -u "$1" && shift && exec "$@"' ulimit "$max_processes" "${game_command[@]}")
fi
# Job control: without it bash starts background commands with SIGINT
# ignored, and a --signal INT would never reach the game.
set -m
env ${envs[@]+"${envs[@]}"} ${launcher[@]+"${launcher[@]}"} "${game_command[@]}" "${args[@]}" \
  >"$work/.stdout" 2>"$work/.stderr" &
pid=$!
set +m

# A pause of a few milliseconds without starting a process (`sleep` can take
# tens of them on a loaded machine): a read that times out on a pipe of our
# own that nothing writes to.
exec {pause_fd}<> <(:)
pause_for() { read -r -t "$1" -u "$pause_fd"; }
deadline=$((SECONDS + timeout_s))
signalled=0
timed_out=0
meanwhile_run=0
start=$SECONDS
# Whether the first signal is due.
first_signal_due() {
  if [ -n "$sig_after_file" ]; then [ -e "$sig_after_file" ]; return; fi
  if [ -n "$sig_after_box" ]; then grep -Eq -- "$sig_after_box" "$work/.boxes" 2>/dev/null; return; fi
  if [ -n "$sig_after" ]; then grep -Eq -- "$sig_after" "$work/.stderr"; return; fi
  [ $((SECONDS - start)) -ge 1 ]
}
# pze's process id into $target (under xvfb-run the answerer names it);
# false when it is not known yet. Nothing here starts a process, so that a
# signal goes out when it is due.
find_pze() {
  if [ $xvfb -eq 1 ]; then
    target=""
    read -r target 2>/dev/null <"$work/.pid"
    [ -n "$target" ]
  else
    target=$pid
  fi
}
# Sends the signal (SIG by default) to pze, or to its group; false when it
# cannot be sent (yet).
send_signal() {
  find_pze || return 1
  local to=$target
  [ $group -eq 1 ] && to=-$target
  kill -s "${1:-$sig}" -- "$to" 2>/dev/null
}
[ -n "$sig" ] && sig_bit=$((1 << ($(kill -l "$sig") - 1)))
# Waits (at most 2 s) until pze no longer has SIG pending, as /proc tells:
# it was taken.
wait_until_taken() {
  find_pze || return
  local key mask pending
  for ((i = 0; i < 400; ++i)); do
    pending=0
    while read -r key mask; do
      case $key in SigPnd: | ShdPnd:) (( 0x$mask & sig_bit )) && pending=1 ;; esac
    done 2>/dev/null <"/proc/$target/status" || return
    [ $pending -eq 0 ] && return
    pause_for 0.005
  done
}
while kill -0 "$pid" 2>/dev/null; do
  if [ -n "$meanwhile" ] && [ $meanwhile_run -eq 0 ] && grep -Eq -- "$meanwhile_after" "$work/.stderr"; then
    if bash -c "$meanwhile"; then meanwhile_run=1; else meanwhile_run=2; fi
  fi
  if [ -n "$sig" ] && [ $signalled -eq 0 ]; then
    if first_signal_due; then
      signalled_at=$(wc -l <"$work/.stderr")
      if send_signal; then
        signalled=1
        if [ -n "$sig_again_in" ] || [ -n "$sig_again_at" ]; then
          # Two different signals never merge.
          [ -n "$sig_again_in" ] && [ "${sig_again:-$sig}" = "$sig" ] && wait_until_taken
          pause_for "${sig_again_in:-$sig_again_at}"
          send_signal "${sig_again:-$sig}" && signalled=2
        fi
      fi
    fi
  elif [ -n "$sig_again_after" ] && [ $signalled -eq 1 ] &&
       grep -Eq -- "$sig_again_after" <(tail -n +"$((signalled_at + 1))" "$work/.stderr"); then
    send_signal "${sig_again:-$sig}"
    signalled=2
  fi
  if [ $SECONDS -ge $deadline ]; then
    timed_out=1
    # The whole job: under xvfb-run, pze and the X server too.
    kill -9 -- -"$pid" 2>/dev/null
    break
  fi
  sleep 0.05
done
wait "$pid"
rc=$?

fail=0
echo "----- pze stderr -----"
cat "$work/.stderr"
echo "----------------------"
if [ $timed_out -eq 1 ]; then echo "FAIL: pze did not end within ${timeout_s}s"; fail=1; fi
if [ -n "$sig" ] && [ $signalled -eq 0 ]; then echo "FAIL: never sent $sig"; fail=1; fi
if { [ -n "$sig_again_after" ] || [ -n "$sig_again_in" ] || [ -n "$sig_again_at" ]; } && [ $signalled -ne 2 ]; then
  echo "FAIL: never sent $sig again"; fail=1
fi
if [ -n "$meanwhile" ] && [ $meanwhile_run -ne 1 ]; then
  if [ $meanwhile_run -eq 0 ]; then echo "FAIL: never ran: $meanwhile"; else echo "FAIL: failed: $meanwhile"; fi
  fail=1
fi
if [[ ",$want_exit," != *",$rc,"* ]]; then echo "FAIL: exit code $rc, expected $want_exit"; fail=1; fi
errors=$(grep -c '^Error: ' "$work/.stderr")
if [ "$errors" -ne "$want_errors" ]; then
  echo "FAIL: $errors \"Error\" boxes, expected $want_errors"; fail=1
fi
if [ $xvfb -eq 1 ]; then
  echo "----- boxes the X server showed -----"
  cat "$work/.boxes" 2>/dev/null
  echo "-------------------------------------"
  not_shown=$(grep -c '^Message boxes cannot be shown here' "$work/.stderr")
  shown=$(sed -n 's/^box "\([^"]*\)".*/\1/p' "$work/.boxes" 2>/dev/null | paste -sd, -)
  written=$(sed -n 's/^\(Alert\|Error\): .*/\1/p' "$work/.stderr" | paste -sd, -)
  if [ $core_fonts -eq 0 ]; then
    if [ -n "$shown" ]; then echo "FAIL: the X server showed boxes without its core fonts"; fail=1; fi
    if [ -n "$written" ] && [ "$not_shown" -ne 1 ]; then
      echo "FAIL: stderr says $not_shown times that boxes cannot be shown, expected once"; fail=1
    fi
  else
    if [ "$not_shown" -ne 0 ]; then
      echo "FAIL: the X server showed no box (see stderr; scripts/deps.sh installs the X core fonts, xfonts-base)"; fail=1
    fi
    if [ "$shown" != "$written" ]; then
      echo "FAIL: the X server showed the boxes [$shown], stderr has [$written]"; fail=1
    fi
  fi
  if [ $leave_open -eq 1 ]; then
    answered=', left open'
  else
    answered=', answered with Return, closed'
  fi
  if grep '^box ' "$work/.boxes" 2>/dev/null | grep -Eqv ": drawn( \(partly off the screen\))?$answered\$"; then
    echo "FAIL: a box was not drawn or did not close on its answer"; fail=1
  fi
  if grep -q '^left behind: ' "$work/.boxes" 2>/dev/null; then
    echo "FAIL: processes pze started outlived it"; fail=1
  fi
  for re in "${expect_boxes[@]}"; do
    grep -Eq -- "$re" "$work/.boxes" 2>/dev/null || { echo "FAIL: no box shown matches: $re"; fail=1; }
  done
fi
for re in "${expects[@]}"; do
  grep -Eq -- "$re" "$work/.stderr" || { echo "FAIL: stderr does not match: $re"; fail=1; }
done
for re in "${onces[@]}"; do
  count=$(grep -Ec -- "$re" "$work/.stderr")
  [ "$count" -eq 1 ] || { echo "FAIL: $count lines of stderr match, expected one: $re"; fail=1; }
done
for re in "${rejects[@]}"; do
  if grep -Eq -- "$re" "$work/.stderr"; then echo "FAIL: stderr matches: $re"; fail=1; fi
done
if [ -n "$max_lines" ]; then
  lines=$(wc -l < "$work/.stderr")
  [ "$lines" -le "$max_lines" ] || { echo "FAIL: stderr has $lines lines, more than $max_lines"; fail=1; }
fi
if [ -n "$after" ] && ! PZE_STDERR="$work/.stderr" bash -c "$after"; then echo "FAIL: after the run: $after"; fail=1; fi
[ $fail -eq 0 ] && echo "PASS"
exit $fail
