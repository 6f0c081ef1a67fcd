# (A ";" in a pattern would split the argument list: "." stands for it.)
# Missing and broken game data: one line on stderr for each resource, with its
# name and the reason, and the game goes on as before.
set(where "in the current directory, DATA/, Library/ \\(missing\\), GAME.DAT \\(missing\\)$")
set(noise "head -c 200 /dev/zero | tr '\\0' '\\027' > DATA/noise.WAV")
pze_add_game_test(told_on_stderr
                  --setup "${noise} && printf '<settings><default font=\"big\"/></settings>' > DATA/settings.xml"
                  --expect "^Couldn't load backdrop \\[nowhere\\]: no nowhere.PZP ${where}"
                  --expect "^Couldn't load backdrop \\[broken\\]: .+"
                  --expect "^Couldn't load sound \\[silence\\]: no silence.PZA or silence.WAV ${where}"
                  --expect "^Couldn't load sound \\[noise\\]: .+"
                  --expect "^Couldn't load font \\[big\\]: no big.PZF ${where}"
                  --expect "^Alert: went on 320x240 Couldn't create sound$"
                  --timeout 30)
pze_add_game_test(unreadable_font
                  --setup "${noise} && printf 'not a font' > DATA/small.PZF && printf '<settings><default font=\"small\"/></settings>' > DATA/settings.xml"
                  --expect "^Couldn't load font \\[small\\]: small.PZF is not a font file that can be read$"
                  --expect "^Alert: went on 320x240 "
                  --timeout 30)
# settings.xml that does not parse: the XML reader's message and line, then
# the defaults.
pze_add_game_test(settings_do_not_parse
                  --setup "${noise} && printf '<settings>\\n<window width=\"640\">\\n</settings>\\n' > DATA/settings.xml"
                  --expect "^settings.xml: .+ \\(line 3\\). the default settings apply$"
                  --expect "^Alert: went on 320x240 "
                  --timeout 30)
# A window side of 0, below 0, not a number or beyond the desktop: the window
# takes the game size instead of failing to start.
foreach(side 0 -8 wide 100000)
  pze_add_game_test(window_width_${side}
                    --setup "${noise} && printf '<settings><game width=\"200\" height=\"100\"/><window width=\"${side}\" height=\"240\"/></settings>' > DATA/settings.xml"
                    --expect "^settings.xml: a window of .+ does not fit a desktop of .+. the window takes the game size, 200 x 100$"
                    --expect "^Alert: went on 200x100 "
                    --timeout 30)
endforeach()
