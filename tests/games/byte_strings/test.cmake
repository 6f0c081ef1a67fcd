# Bytes that would make symbols (a JPEG's FF D8, a UTF-16 byte-order mark, a
# file name starting with 0xFF) are kept as strings, saved and read back;
# objects forged from a destroyed sprite or another class are TypeErrors
# (also under GC torture with the sanitizers).
pze_add_game_test(kept_and_not_forged
                  --setup "printf '\\377\\376h\\000i\\000' > DATA/utf16.txt && printf 'x' > \"$(printf '\\377')class.odd\""
                  --expect "^Alert: byte strings kept: jpeg 4x2, utf16 6, names 1, copies same, symbols 0, forged objects refused: 5 of 5$"
                  --timeout 120)
