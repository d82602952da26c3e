#!/usr/bin/env python3
"""Makes a benchmark archive of this machine's files.

make_archive.py OUTPUT MAX-BYTES MAX-FILES ROOT...

Every folder walked gets a folder entry before the files inside it (the extraction makes no
folder for a file); names are relative to /usr ("share/doc/...", "lib/python3.11/...").
Links and unreadable files are left out; files are taken in sorted order while they fit. So are
names an update archive may not hold (vantrel-sign refuses them): one that Windows would take
for an earlier one (they differ only in case), and one that Windows refuses as a file name.
"""
import os
import re
import sys
import zipfile

DEVICE = re.compile(r"^(con|prn|aux|nul|com[0-9\u00b9\u00b2\u00b3]|lpt[0-9\u00b9\u00b2\u00b3]|conin\$|conout\$)(\..*)?$", re.I)
taken = set()


def installable(relative):
    """True once per name as Windows compares names, for a name every component of which it takes."""
    for part in relative.rstrip("/").split("/"):
        if re.search(r'[<>:"|?*\\\x00-\x1f]', part) or part[-1:] in (".", " ") or DEVICE.match(part):
            return False
    key = relative.rstrip("/").casefold()
    if key in taken:
        return False
    taken.add(key)
    return True


out, cap, max_files, roots = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
total = count = 0
with zipfile.ZipFile(out + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            relative = os.path.relpath(folder, "/usr").replace(os.sep, "/") + "/"
            if not installable(relative):
                dirs[:] = []
                continue
            z.write(folder, relative)
            for name in sorted(files):
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path) or not os.access(path, os.R_OK):
                    continue
                size = os.path.getsize(path)
                if total + size > cap or count >= max_files:
                    continue
                relative = os.path.relpath(path, "/usr").replace(os.sep, "/")
                if not installable(relative):
                    continue
                z.write(path, relative)
                total += size
                count += 1
os.replace(out + ".tmp", out)
