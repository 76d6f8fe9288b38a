#!/usr/bin/env bash
# Sets everything up (Debian packages, build) and runs every test through ctest.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_packages
build
install_leaflet
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
