#!/usr/bin/env python3
"""zip_folder.py ZIP PARENT FOLDER: zips PARENT/FOLDER as ZIP, whose members
all lie under FOLDER/, as the same bytes wherever and whenever it runs: the
members in sorted order, each with the time SOURCE_DATE_EPOCH (in UTC), mode
0755 for a folder or a file its owner may run and 0644 for any other file,
and no owner or other extra field."""
import os
import stat
import sys
import time
import zipfile


def members(parent, folder):
    """The folder's paths relative to parent, a folder's ending in "/", sorted."""
    found = [folder + "/"]
    for root, dirs, files in os.walk(os.path.join(parent, folder)):
        relative = os.path.relpath(root, parent)
        found += [os.path.join(relative, name) + "/" for name in dirs]
        found += [os.path.join(relative, name) for name in files]
    return sorted(found)


def entry(parent, name, date_time):
    info = zipfile.ZipInfo(name, date_time)
    info.create_system = 3  # Unix, whose mode the upper external attributes hold
    if name.endswith("/"):
        info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10  # and the MS-DOS folder flag
        return info, b""
    with open(os.path.join(parent, name), "rb") as source:
        data = source.read()
    runnable = os.stat(os.path.join(parent, name)).st_mode & stat.S_IXUSR
    info.external_attr = (stat.S_IFREG | (0o755 if runnable else 0o644)) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info, data


def main(zip_path, parent, folder):
    date_time = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in members(parent, folder):
            info, data = entry(parent, name, date_time)
            archive.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    main(*sys.argv[1:])
