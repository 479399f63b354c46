#!/usr/bin/env python3
"""Prints what olefile sees in a compound file: each stream's name, size and
a digest of its bytes, one per line."""
import hashlib
import sys

import olefile

ole = olefile.OleFileIO(sys.argv[1])
for entry in sorted(ole.listdir()):
    name = "/".join(entry)
    data = ole.openstream(entry).read()
    print(repr(name), ole.get_size(entry), hashlib.sha256(data).hexdigest())
