# The boxes of a game failing in Init, seen on the X server of a real window
# and answered there: the alert's box without owner, then the "Error" box
# over the game window, each drawn and closed by its answer (Return); then
# the game ends with exit code 0.
set(boxes_of_the_game --expect "^Alert: before the error$"
                      --errors 1 --expect "^Error: ERROR: Error: Init failed on purpose$"
                      --reject "^Alert: Run ran$"
                      --timeout 30)
pze_add_real_window_game_test(error_in_init_shows_its_box_and_ends_on_the_answer
                              --expect-box "^box \"Alert\" [0-9]+x[0-9]+: drawn, answered with Return, closed$"
                              --expect-box "^box \"Error\" over \"PZE error box\" [0-9]+x[0-9]+: drawn, answered with Return, closed$"
                              ${boxes_of_the_game})
# On an X server without its core fonts SDL shows no box: the boxes go to
# stderr only, the first one says once why, and the game ends as before,
# waiting for nothing.
pze_add_real_window_game_test(without_core_fonts_the_boxes_go_to_stderr_only
                              --no-core-fonts
                              --expect "^Message boxes cannot be shown here \\(SDL: .+\\): they only go to stderr, and the game does not wait for them\\. On X a box needs the X core fonts \\(Debian's package xfonts-base\\)\\.$"
                              ${boxes_of_the_game})
