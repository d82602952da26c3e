#!/usr/bin/env python3
"""Makes a benchmark archive of this machine's files.

make_archive.py OUTPUT MAX-BYTES MAX-FILES ROOT...

Every folder walked gets a folder entry before the files inside it (the extraction makes no
folder for a file); names are relative to /usr ("share/doc/...", "lib/python3.11/...").
Links and unreadable files are left out; files are taken in sorted order while they fit.
"""
import os
import sys
import zipfile

out, cap, max_files, roots = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
total = count = 0
with zipfile.ZipFile(out + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            z.write(folder, os.path.relpath(folder, "/usr").replace(os.sep, "/") + "/")
            for name in sorted(files):
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path) or not os.access(path, os.R_OK):
                    continue
                size = os.path.getsize(path)
                if total + size > cap or count >= max_files:
                    continue
                z.write(path, os.path.relpath(path, "/usr").replace(os.sep, "/"))
                total += size
                count += 1
os.replace(out + ".tmp", out)
