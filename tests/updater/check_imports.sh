#!/usr/bin/env bash
# The shipped exe must be a 32-bit GUI program that needs no DLL beyond Windows' own.
#   check_imports.sh EXE
set -euo pipefail
exe=$1
file -b "$exe" | grep -q '^PE32 executable (GUI) Intel 80386' || { echo "not a PE32 GUI i686 exe: $(file -b "$exe")"; exit 1; }
allowed='^(advapi32|comctl32|gdi32|kernel32|shell32|user32|ws2_32|bcrypt|msvcrt|ole32|oleaut32|shlwapi|version)\.dll$'
status=0
while read -r dll; do
  if ! tr '[:upper:]' '[:lower:]' <<<"$dll" | grep -Eq "$allowed"; then
    echo "imports a DLL that Windows does not ship: $dll"; status=1
  fi
done < <(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
exit $status
