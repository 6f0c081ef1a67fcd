#!/usr/bin/env bash
# The one list of Debian packages the engine, its tools and its tests need.
# Installs only what is missing; does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev
  duktape-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  # The mixer's MIDI synthesizer, whose messages and reading of a song the engine asks for.
  libfluidsynth-dev
  libjpeg62-turbo-dev
  fonts-dejavu-core timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libqoi-dev libdeflate-dev zip 7zip imagemagick
  # MIDI music made elsewhere (a game's), for the MIDI reader's tests.
  planetblupi-music-midi
  xvfb x11-apps x11-utils
  # The X core fonts: without them SDL shows no message box on X.
  xfonts-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "error: these Debian packages are missing and I am not root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
