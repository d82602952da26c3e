#!/usr/bin/env bash
# The shipped exe carries no test seam: no symbol that only the layers' test variants define
# (namespaces `testing` and `seams`, names ending in ForTests, the file seam's fault hooks).
#   check_no_seams.sh NM EXE
set -euo pipefail
nm=$1
exe=$2
symbols=$("$nm" -C "$exe")
# Without its symbol table the search would find nothing anyway: the program's entry must be there.
grep -q 'updater::ProgramEntry()' <<<"$symbols" || { echo "no symbol table in $exe"; exit 1; }
seams=$(grep -E '::testing::|::seams::|ForTests|ArmFault|DisarmFaults|FaultFires' <<<"$symbols" || true)
if [ -n "$seams" ]; then
  echo "test seams in $exe:"
  echo "$seams"
  exit 1
fi
