#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; prints how long each took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
elapsed() { local s=$(( $(date +%s) - $1 )); printf '%dm%02ds' $((s / 60)) $((s % 60)); }
start=$(date +%s)
bash scripts/build.sh
echo "build wall time: $(elapsed "$start")"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
start=$(date +%s)
rc=0
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" || rc=$?
echo "tests wall time: $(elapsed "$start")"
exit $rc
