# Shared by run.sh and test.sh: Debian packages, build folder, data root.
set -euo pipefail

ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZOBALU_BUILD_DIR:-$ROOT_DIR/build}"

# Everything the build, the program and the tests need from Debian 12.
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-charts-dev qt6-webengine-dev libqt6webenginecore6-bin qt6-qpa-plugins
  qt6-translations-l10n
  libgl-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra
  unzip python3
)
# Only for the fuzz targets (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Only for the README's screenshots (scripts/screenshots.sh): a virtual X display.
SCREENSHOT_PACKAGES=(xvfb xauth)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for package in "${PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$BUILD_DIR" "$@"
}

# The Leaflet release that the map page names, cached under a build folder for the browser test
# of the map page, which serves it in place of the CDN (tests/map_browser/map_browser_test.cpp). npm
# comes with Debian's nodejs when no other nodejs brought it.
LEAFLET_VERSION=1.3.4
install_leaflet() {
  local cache="${1:-$BUILD_DIR}/npm"
  if [ -f "$cache/node_modules/leaflet/package.json" ] &&
     grep -q "\"version\": \"$LEAFLET_VERSION\"" "$cache/node_modules/leaflet/package.json"; then
    return
  fi
  command -v npm >/dev/null || install_packages npm
  mkdir -p "$cache"
  npm install --prefix "$cache" --no-save --no-audit --no-fund "leaflet@$LEAFLET_VERSION"
}

# Installs the project-type templates into the data root, never overwriting a user's files.
install_data_root() {
  local data="$HOME/ZobaluData"
  mkdir -p "$data/ProjectTypes" "$data/Projects"
  for type_dir in "$ROOT_DIR"/data/ProjectTypes/*/; do
    local type
    type="$(basename "$type_dir")"
    mkdir -p "$data/ProjectTypes/$type"
    for file in "$type_dir"*; do
      [ -e "$data/ProjectTypes/$type/$(basename "$file")" ] || cp "$file" "$data/ProjectTypes/$type/"
    done
  done
}
