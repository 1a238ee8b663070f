#!/usr/bin/env python3
"""Makes one effect pack (a zip archive) from its source folder, byte for
byte the same at every run and on every machine: entries in name order,
stored uncompressed (no dependence on the zlib version), one fixed time
stamp and mode, no owner or time extra fields.

    make_fxpack.py <folder holding effects/ and textures/> <output.fxpack>
"""
import os
import sys
import zipfile


def entries(source):
    found = []
    for part in ("effects", "textures"):
        top = os.path.join(source, part)
        for folder, _, files in os.walk(top):
            for name in files:
                path = os.path.join(folder, name)
                found.append(os.path.relpath(path, source).replace(os.sep, "/"))
    return sorted(found)


def main(source, output):
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_STORED) as pack:
        for name in entries(source):
            info = zipfile.ZipInfo(name, date_time=(2000, 1, 1, 0, 0, 0))
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            with open(os.path.join(source, name), "rb") as content:
                pack.writestr(info, content.read())
    os.replace(partial, output)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
