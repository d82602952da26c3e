#!/usr/bin/env bash
# Installs everything the build, the tests, the demo and the benchmarks need,
# from Debian's packages only. Safe to run again: it skips what is there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
  wine wine64 wine32:i386 libgnutls30:i386 fonts-wine
  xvfb x11-utils imagemagick fonts-wqy-microhei locales
  zlib1g-dev libz-mingw-w64-dev libminizip-dev libssl-dev
  googletest libgtest-dev libgmock-dev
  python3 python3-pyftpdlib
  nginx-light curl libarchive-tools unzip zip dpkg-dev file openssl time
)

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  need_update=1
fi

# deb-src lines for the configured Debian suites, so that minizip's source can be fetched.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  if grep -q '^Types: deb$' "$f"; then
    $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    need_update=1
  fi
done
if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee -a /etc/apt/sources.list >/dev/null
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine takes code page 936 from the zh_CN locale.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf8$'; then
  $sudo sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

# minizip's source for the Windows build (compiled by CMake, never committed).
src_root="$here/.deps"
if [ ! -f "$src_root/minizip/unzip.c" ]; then
  rm -rf "$src_root/fetch" && mkdir -p "$src_root/fetch"
  (cd "$src_root/fetch" && apt-get source -qq minizip >/dev/null 2>&1)
  dir=$(find "$src_root/fetch" -maxdepth 3 -name unzip.c -printf '%h\n' | head -n1)
  [ -n "$dir" ] || { echo "setup: minizip source not found" >&2; exit 1; }
  rm -rf "$src_root/minizip" && mkdir -p "$src_root/minizip"
  cp "$dir"/*.c "$dir"/*.h "$src_root/minizip/"
  rm -rf "$src_root/fetch"
fi
# Started as root, the Windows tests and the demo run Wine as this unprivileged system user.
. "$here/scripts/wine-user.sh"
if ! id -u "$VANTREL_WINE_USER" >/dev/null 2>&1; then
  $sudo useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$VANTREL_WINE_USER"
fi
echo "setup: done"
