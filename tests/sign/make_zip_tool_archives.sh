#!/usr/bin/env bash
# Archives made the way a maker makes them, with Debian's `zip`, for the signing tool's table
# (tests/sign/sign_tool_test.cpp), which reads them from OUTDIR by the names below.
#   make_zip_tool_archives.sh OUTDIR
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
rm -f "$out"/*.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The program directory as the maker has it: the editor and a plug-in folder.
mkdir -p tree/plugins
printf 'MZ editor' >tree/Vantrel.exe
printf 'plugin' >tree/plugins/a.dll
(cd tree && zip -qr "$out/folder-entries.zip" .)       # sound: "plugins/" comes before its file
(cd tree && zip -qr -D "$out/no-folder-entries.zip" .)  # -D: no folder entries at all

# Names a Linux file system holds and Windows does not.
mkdir names && cd names
printf 'x' >CON.txt && zip -q "$out/device.zip" CON.txt
printf 'x' >notes.txt. && zip -q "$out/trailing-dot.zip" notes.txt.
printf 'x' >'a:b.txt' && zip -q "$out/colon.zip" 'a:b.txt'
printf 'first' >README.txt && printf 'second' >readme.TXT && zip -q "$out/case.zip" README.txt readme.TXT
printf 'secret' >secret.txt && zip -q -P password "$out/encrypted.zip" secret.txt
