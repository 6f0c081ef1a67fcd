# A backdrop picture that loads in its own depth (8192 x 8193 at 8 bits, its
# rows missing, so the file is 52 bytes made at run time) but whose copy for
# the device exceeds the bitmap limit: the picture is left out with a
# message, its size and masks still answer and the game goes on.
# ("." stands for the ";" of the message: CMake would cut the argument there.)
pze_add_game_test(left_out
                  --setup "(printf 'PICT\\x00\\x20\\x00\\x00\\x01\\x20\\x00\\x00' && head -c 24 /dev/zero && printf 'IMGE\\x00\\x00\\x00\\x00\\x08' && head -c 7 /dev/zero) > DATA/huge.PZP"
                  --expect "^Backdrop \\[huge\\] is incomplete: the pixel data end in row 1 of 8193. the rest stays black$"
                  --expect "^Backdrop \\[huge\\] is left out: its 8192 x 8193 pixels at 32 bits for the device exceed the 256 MiB bitmap limit$"
                  --expect "^Alert: shown huge 8192 8193 0$"
                  --expect "^Alert: still running$"
                  --timeout 60)
