# The error of a failed method call names the script's own line and file, and
# the trace shows no frame of the interpreter's C files.
pze_add_game_test(method_call --errors 1
                  --expect "^Error: ERROR: TypeError: undefined not callable \\(property 'f' of \\[object Object\\]\\)$"
                  --expect "^    at helper \\(main:7\\)$"
                  --expect "^    at Run \\(main:10\\)$"
                  --reject "\\(duk_[a-z_]+\\.c:"
                  --timeout 30)
