#!/usr/bin/env bash
# Sets everything up (Debian packages, build, data root) and starts the ground station.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_packages
build --target zobalu
install_data_root
exec "$BUILD_DIR/zobalu" "$@"
