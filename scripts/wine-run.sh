#!/usr/bin/env bash
# Runs a Windows program under this build's Wine environment (the cross-compiling emulator).
# VANTREL_WINE_HOME names the environment; the default is that of the windows preset.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
home=${VANTREL_WINE_HOME:-$here/../build/windows/wine}
eval "$("$here/wine-harness.sh" env "$home")"
exec wine "$@"
