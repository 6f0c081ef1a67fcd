# SIGTERM while a box waits in a real window (see DATA/main.pzs). On X the
# box is shown by a process of its own, made by a fork, which runs none of
# the game's signal handling: sent to the game's process group, the signal
# ends it as it ends any process, and sent to the game alone, the game's
# handler ends it. Once, either way, the box closes and the game ends
# through its Quit; twice to the group, only the game says it ends at once,
# in one whole line; after one signal to the group, a second box waits with
# the close request untaken until the 3-second alarm ends the game. No
# box's process outlives the game (run_game.sh checks every real-window run
# for that).
set(box "^box \"Alert\" .*: drawn, left open$")
# Once, to the group or to the game alone, SIGTERM or SIGHUP (the terminal
# the game runs in was closed): the box closes and the game ends through its
# Quit.
foreach(sig TERM HUP)
  string(TOLOWER "sig${sig}" name)
  pze_add_real_window_game_test(${name}_to_the_group_while_a_box_waits
                                --leave-boxes-open --signal-group
                                --signal ${sig} --signal-after-box "${box}"
                                --reject "ending at once" --reject "^Message boxes cannot be shown"
                                --timeout 30
                                -- pump)
  pze_add_real_window_game_test(${name}_to_the_game_alone_while_a_box_waits
                                --leave-boxes-open
                                --signal ${sig} --signal-after-box "${box}"
                                --reject "ending at once" --reject "^Message boxes cannot be shown"
                                --timeout 30
                                -- pump)
endforeach()
pze_add_real_window_game_test(two_sigterms_to_the_group_while_a_box_waits
                              --leave-boxes-open --signal-group
                              --signal TERM --signal-after-box "${box}" --signal-again-in 0.05
                              --exit 143
                              --expect-once "ending at once"
                              --expect "^pze: SIGTERM again: ending at once$"
                              --reject "pze:.*pze:" --reject "^pze: *SIGTERM$" --reject "^Alert: not ended$"
                              --timeout 30)
# The second 5 ms after the first was sent, as SDL forks again for another
# box once the first box's process has ended: thirty runs, as the child of
# that fork is open to a signal for a moment only. Both may wait to be taken
# at once, and are then one, which the alarm ends: either way one line.
pze_add_real_window_game_test(two_sigterms_to_the_group_5_ms_apart_while_a_box_waits
                              --leave-boxes-open --signal-group
                              --signal TERM --signal-after-box "${box}" --signal-again-at 0.005
                              --exit 143
                              --expect-once "ending at once"
                              --reject "pze:.*pze:" --reject "^pze: *SIGTERM$" --reject "^Alert: not ended$"
                              --runs 30
                              --timeout 30)
pze_add_real_window_game_test(two_boxes_in_a_row_after_one_sigterm_to_the_group
                              --leave-boxes-open --signal-group
                              --signal TERM --signal-after-box "${box}"
                              --exit 143
                              --expect "^Alert: again$"
                              --expect-once "^pze: SIGTERM not taken within 3 seconds .*: ending at once$"
                              --expect-once "ending at once"
                              --timeout 30
                              -- two)
# A second SIGHUP to the game alone ends it at once, as a second SIGTERM.
pze_add_real_window_game_test(two_sighups_to_the_game_alone_while_a_box_waits
                              --leave-boxes-open
                              --signal HUP --signal-after-box "${box}" --signal-again-in 0.05
                              --exit 129
                              --expect-once "ending at once"
                              --expect "^pze: SIGHUP again: ending at once$"
                              --reject "pze:.*pze:" --reject "^Alert: not ended$"
                              --timeout 30)
