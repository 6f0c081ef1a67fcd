# Every PngSuite file through the script's "LoadImage", compared with the
# suite's own decoding; the broken files fail with "Unable to load image file".
set(pngsuite ${PZE_TESTDATA_DIR}/pngsuite)
pze_add_game_test(load_every_file
                  --setup "mkdir -p DATA && cp ${pngsuite}/png/*.png DATA/ && bash src/suite_table.sh ${pngsuite} > table.js && cat table.js src/main.pzs > DATA/main.pzs"
                  --expect "^Alert: pngsuite 175 files: 161 loaded, 14 refused, wrong: none$"
                  --timeout 60)
