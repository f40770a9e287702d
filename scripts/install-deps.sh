#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6printsupport6
  qt6-charts-dev libqt6charts6 qt6-image-formats-plugins qt6-qpa-plugins
  libqt6opengl6-dev  # Qt Charts' CMake package looks for Qt OpenGL's
  libgl-dev libvulkan-dev
  libsqlite3-dev sqlite3
  libxlsxwriter-dev libminizip-dev zlib1g-dev libjpeg-dev libsodium-dev
  fonts-noto-cjk qt6-translations-l10n
  fonts-arphic-uming fonts-wqy-zenhei fonts-wqy-microhei
  xvfb xauth x11-apps
  libxcb1-dev  # the main window hears a window manager's close while long work runs
  poppler-utils
  libcups2-dev  # a finished print file handed to the printer's queue
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
