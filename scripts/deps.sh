#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
#   ./scripts/deps.sh play   what building and playing the game needs
#   ./scripts/deps.sh web    what building the game for the web needs (scripts/web.sh)
#   ./scripts/deps.sh        all of that and what the tests and benchmarks need (the default)
set -euo pipefail
# Xvfb is here for ./scripts/play.sh --xvfb, the window on a machine with no display.
play=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev zlib1g-dev
      nlohmann-json3-dev libpugixml-dev xdg-utils xvfb xauth)
# Emscripten compiles the game and its libraries (from Debian's source packages) for the browser.
web=(build-essential cmake pkg-config emscripten nodejs nlohmann-json3-dev python3 ca-certificates)
tests=(libgtest-dev libgmock-dev libbenchmark-dev default-jdk-headless chromium python3-websocket)
case "${1:-all}" in
  play) packages=("${play[@]}") ;;
  web) packages=("${web[@]}") ;;
  all) packages=("${play[@]}" "${web[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [play|web|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
