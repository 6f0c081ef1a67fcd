# Saves that must not lose the player's data, across runs of one game in one
# folder (see DATA/main.pzs): a first save; larger saves under a file-size
# limit (SIGXFSZ ignored, so the disk refuses the bytes) that fail and keep
# the first files; writers whose current directory changes before they are
# closed or dropped; a save cut short by an error the script catches (saved)
# and one cut short by an error nobody catches, which ends the game with a
# writer still open (neither is saved, each named on stderr); a replayed
# click whose global handler's save is cut short by an error (the box shows,
# the game goes on, the old file stays byte for byte, stderr names it) and a
# second click whose handler catches its own error (saved); writers dropped
# without "Close" after a newer save of their file, spelled in other ways
# (none replaces it, each named on stderr). The last run reads everything
# back.
set(headless "PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy")
set(pze "'$<TARGET_FILE:${PZE_GAME_PZE}>'")
set(discarded "the game ended on a script error before the file was closed")
set(cut_short "the script ended on an error before the file was closed")
set(superseded "a save of the file begun after this writer was opened has already been made, and this writer was never closed")
string(JOIN " && " steps
  "${headless} ${pze} first 2>first.log"
  "grep -qx 'Alert: first: saved save.sav level.pzt shot.bmp' first.log"
  "(trap '' XFSZ && ulimit -f 8 && exec env ${headless} ${pze} limited) 2>limited.log"
  "grep -qx 'Alert: limited: Error: error (rc -1) | Error: Unable to save image file \\[shot.bmp\\]: the file cannot be written | Error: error (rc -1)' limited.log"
  "${headless} ${pze} chdir 2>chdir.log"
  "grep -qx 'Alert: chdir: elsewhere holds \\[\\]' chdir.log"
  "${headless} ${pze} throw 2>throw.log"
  "grep -qx 'Alert: throw: caught.sav 10' throw.log"
  "test $(grep -c '^Error: ERROR: Error: cut short at record 1000$' throw.log) = 1"
  "test $(grep -cx \"Couldn't save file \\[save.sav\\]: ${discarded}\" throw.log) = 1"
  "test $(grep -cx \"Couldn't save file \\[pending.sav\\]: ${discarded}\" throw.log) = 1"
  "yes record | head -c 3000 >s.sav && cp s.sav s.sav.kept"
  "PZE_INPUT=click.txt ${headless} ${pze} handler 2>handler.log"
  "grep -qx 'Alert: handler: 2 presses, went on to frame 20, handled.sav 10' handler.log"
  "test $(grep -c '^Error: ERROR: Error: cut short$' handler.log) = 1"
  "test $(grep -cx \"Couldn't save file \\[s.sav\\]: ${cut_short}\" handler.log) = 1"
  "cmp s.sav s.sav.kept"
  "mkdir slots && printf FIRST >slots/spell.sav && ln -s slots linked"
  "${headless} ${pze} abandoned 2>abandoned.log"
  "grep -qx 'Alert: abandoned: order1 NEW, order2 NEW, spell NEW, level2 3, closed OLD' abandoned.log"
  "test $(grep -cx \"Couldn't save file \\[order1.sav\\]: ${superseded}\" abandoned.log) = 1"
  "test $(grep -cx \"Couldn't save file \\[order2.sav\\]: ${superseded}\" abandoned.log) = 1"
  "test $(grep -cx \"Couldn't save file \\[slots/spell.sav\\]: ${superseded}\" abandoned.log) = 1"
  "test $(grep -cx \"Couldn't save file \\[level2.pzt\\]: ${superseded}\" abandoned.log) = 1"
  "test $(grep -c \"^Couldn't save file \" abandoned.log) = 4"
  "! grep -v -e '^Alert: ' -e '^Error: ' -e '^    at ' -e '^$' -e \"^Couldn't save file \" first.log limited.log chdir.log throw.log handler.log abandoned.log")
pze_add_game_test(kept_through_failures
                  --setup "(${steps}) || (tail -n +1 *.log >&2 && false)"
                  --expect "^Alert: check: save.sav 100, level 1 4, shot first, moved.sav 10, dropped.sav 10, caught.sav 10, pending.sav missing, other files 0$"
                  --timeout 60
                  -- check)
