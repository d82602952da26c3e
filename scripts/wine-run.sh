#!/usr/bin/env bash
# Runs a Windows program under this build's Wine environment (the cross-compiling emulator).
# VANTREL_WINE_HOME names the environment; the default is that of the windows preset.
# VANTREL_WINE_SHARED lists (':' between) host paths that root made for the program to read or
# write (its fixtures, its output folder): they are handed to the user Wine runs as first.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-user.sh"
home=${VANTREL_WINE_HOME:-$here/../build/windows/wine}
if [ -n "${VANTREL_WINE_SHARED:-}" ]; then
  IFS=: read -ra shared <<<"$VANTREL_WINE_SHARED"
  wine_user_give "${shared[@]}"
fi
exec "$here/wine-harness.sh" run "$home" "$@"
