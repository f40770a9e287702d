#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from its program folder;
# the books it keeps are in the user's data folder (see README), never in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/program/olmetqxt" "$@"
