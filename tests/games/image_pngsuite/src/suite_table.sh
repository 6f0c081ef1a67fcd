#!/usr/bin/env bash
# Writes the PngSuite as a script table: for every PNG file its name, the
# suite's own decoding ([r, g, b, a, ...]; null when the suite has none) and
# the largest channel value of that decoding (255, or 65535 for the files
# the suite gives only at 16 bits a channel).
#   usage: suite_table.sh SUITE_DIR > table.js
set -euo pipefail
suite=$1
names=()
for file in "$suite"/png/*.png; do
  name=${file##*/}
  names+=("${name%.png}")
done
# One awk for the whole suite: a shell loop of a process or two per file
# takes many seconds on a busy machine.
awk -v json="$suite/json" '
  function slurp(path,    line, text) {
    text = ""
    while ((getline line < path) > 0) text = text line
    close(path)
    return text
  }
  BEGIN {
    print "var SUITE = ["
    for (i = 1; i < ARGC; ++i) {
      name = ARGV[i]
      path = json "/" name "_to8.json"
      if ((getline probe < path) > 0) close(path); else path = json "/" name ".json"
      pixels = slurp(path)
      if (pixels == "") pixels = "null"
      gsub(/ /, "", pixels)
      top = name ~ /16$/ && path !~ /_to8/ ? 65535 : 255
      printf "{name: \"%s\", top: %d, pixels: %s},\n", name, top, pixels
    }
    print "];"
  }' "${names[@]}"
