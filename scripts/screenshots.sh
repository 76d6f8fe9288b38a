#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshots/*.png) from the real program under a virtual
# X display, fed by the station emulator (tools/screenshots). Leaflet is served locally, with
# plain tiles, so that the pictures do not depend on the network.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${SCREENSHOT_PACKAGES[@]}"
build --target zobalu_screenshots
install_leaflet
out="$ROOT_DIR/docs/screenshots"
mkdir -p "$out"
ZOBALU_LEAFLET_DIR="$BUILD_DIR/npm/node_modules/leaflet" QT_QPA_PLATFORM=xcb \
  xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" \
  "$BUILD_DIR/tools/screenshots/zobalu_screenshots" "$out"
ls -l "$out"
