# Sourced by make_layout_game.sh and make_racing_game.sh.
# text MEMBER VERSION SIZE: the member's lines ("m1.txt of version TWO,
# line 7"), cut at SIZE bytes.
text() {
  local line=1 out=""
  while [ ${#out} -lt "$3" ]; do
    out+="$1 of version $2, line $line"$'\n'
    line=$((line + 1))
  done
  printf '%s' "${out:0:$3}"
}
