#!/usr/bin/env python3
"""Makes a package that users download from a build, and beside it a SHA-256
checksum that `sha256sum -c` verifies: renban installed, stripped, into one
folder, packed as a zip (Windows) or a tar.gz (Linux); or a Debian package
(Linux), whose files lie under /usr, with the copyright, changelog and
lintian overrides of cmake/debian and the control file made from its
template there.

The same commit gives the same bytes from any folder, on any day, for any
user: every time in the package is the commit's (SOURCE_DATE_EPOCH where it
is set, as reproducible builds agree), the stamp that stripping writes into
a Windows program among them; the entries come in sorted order with owner 0
and modes 0755 or 0644, the zip's times are taken in UTC rather than the
builder's time zone, and the gzip header holds no time and no name. A zip
entry can hold no time before 1980: for an earlier one the zip's entries
take the earliest they can, 1980-01-01 00:00:00, and the tar.gz's the time
as given.

A Debian package is made by dpkg-deb from a tree whose every mode is set
here and whose every time is the commit's, owned by root whoever builds it.

Usage: make_package.py --cmake CMAKE --build BUILD --sources SOURCES
                       --name NAME --version VERSION --format zip|tar.gz|deb
                       [--built-using "glibc (= VERSION)"] --into FOLDER
"""
import argparse
import datetime
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile


def commit_time(sources):
    """SOURCE_DATE_EPOCH where it is set, else the time of the commit."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        shown = subprocess.run(["git", "-C", sources, "log", "-1", "--format=%ct"],
                               check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        sys.exit("make_package.py: the packages take their times from the commit: make them "
                 "in a git checkout, or set SOURCE_DATE_EPOCH")
    return int(shown)


def entries(root):
    """(name in the archive, path, is_directory) below `root`, in sorted order;
    `root`'s own name leads every name."""
    top = os.path.basename(root)
    found = [(top, root, True)]
    for at, folders, files in os.walk(root):
        folders.sort()
        for name in sorted(folders + files):
            path = os.path.join(at, name)
            relative = os.path.relpath(path, os.path.dirname(root)).replace(os.sep, "/")
            found.append((relative, path, os.path.isdir(path)))
    return sorted(found)


def mode(path, is_directory):
    return 0o755 if is_directory or os.stat(path).st_mode & 0o111 else 0o644


# The earliest time a zip entry can hold (MS-DOS dates count from 1980).
ZIP_EARLIEST = (1980, 1, 1, 0, 0, 0)


def write_zip(root, archive, epoch):
    when = max(datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).timetuple()[:6],
               ZIP_EARLIEST)
    with zipfile.ZipFile(archive, "w") as packed:
        for name, path, is_directory in entries(root):
            info = zipfile.ZipInfo(name + "/" if is_directory else name, date_time=when)
            info.create_system = 0  # made for Windows: MS-DOS attributes, no Unix owner or mode
            if is_directory:
                info.external_attr = 0x10  # the MS-DOS directory flag
                packed.writestr(info, b"")
            else:
                info.external_attr = 0x20  # the MS-DOS archive flag, as Windows writes it
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as file:
                    packed.writestr(info, file.read(), compresslevel=9)


def write_tar_gz(root, archive, epoch):
    with open(archive, "wb") as file, \
            gzip.GzipFile(filename="", mode="wb", fileobj=file, mtime=0) as compressed, \
            tarfile.open(fileobj=compressed, mode="w", format=tarfile.USTAR_FORMAT) as packed:
        for name, path, is_directory in entries(root):
            info = tarfile.TarInfo(name)
            info.mtime = epoch
            info.mode = mode(path, is_directory)
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            if is_directory:
                info.type = tarfile.DIRTYPE
                packed.addfile(info)
            else:
                with open(path, "rb") as content:
                    data = content.read()
                info.size = len(data)
                packed.addfile(info, io.BytesIO(data))


def debian_tree(installed, tree, options, epoch):
    """The files of the Debian package, below `tree`, from renban installed
    under `installed`: the program and the manual pages as installed, the
    guides, compressed, beside the copyright (which holds the licences) and
    changelog."""
    debian = os.path.join(options.sources, "cmake", "debian")
    shutil.copytree(installed, os.path.join(tree, "usr"))
    documents = os.path.join(tree, "usr", "share", "doc", "renban")
    for licence in ("LICENSE", "COPYING.glibc"):
        os.remove(os.path.join(documents, licence))
    with open(os.path.join(debian, "changelog"), "rb") as file:
        changelog = file.read()
    compress_document(changelog, os.path.join(documents, "changelog.gz"))
    # The guides too, as Debian's policy asks of documents this large.
    for guide in ("README.md", "README.ja.md"):
        path = os.path.join(documents, guide)
        with open(path, "rb") as file:
            compress_document(file.read(), path + ".gz")
        os.remove(path)
    with open(os.path.join(options.sources, "LICENSE"), encoding="utf-8") as file:
        licence = file.read()
    with open(os.path.join(options.build, "users", "glibc-notice.txt"), encoding="utf-8") as file:
        notice = file.read()
    notice += ("\nOn Debian systems the GNU C Library's copyright and notices are in\n"
               "/usr/share/doc/libc6/copyright, and the text of the GNU Lesser General\n"
               "Public License, version 2.1, is in /usr/share/common-licenses/LGPL-2.1.\n")
    fill(os.path.join(debian, "copyright.in"), os.path.join(documents, "copyright"),
         LICENSE=field_text(licence), GLIBC_NOTICE=field_text(notice))
    overrides = os.path.join(tree, "usr", "share", "lintian", "overrides")
    os.makedirs(overrides)
    shutil.copy(os.path.join(debian, "lintian-overrides"), os.path.join(overrides, "renban"))
    control = os.path.join(tree, "DEBIAN")
    os.mkdir(control)
    with open(os.path.join(control, "md5sums"), "w") as file:
        for name, path, is_directory in entries(os.path.join(tree, "usr")):
            if not is_directory:
                with open(path, "rb") as content:
                    file.write(f"{hashlib.md5(content.read()).hexdigest()}  {name}\n")
    fill(os.path.join(debian, "control.in"), os.path.join(control, "control"),
         VERSION=options.version, INSTALLED_SIZE=str(installed_size(tree)),
         BUILT_USING=options.built_using)
    for name, path, is_directory in entries(tree):
        os.chmod(path, mode(path, is_directory))
        os.utime(path, (epoch, epoch))


def compress_document(data, path):
    """`data` as gzip -9n writes it: at the best compression, with no name
    and no time in its header. Only the header's byte for the system that
    made it differs from gzip's (255, unknown, where gzip writes 3, Unix),
    which no reader of the file heeds, and which is the same on any
    machine, so that the package stays the same bytes."""
    with open(path, "wb") as file, \
            gzip.GzipFile(filename="", mode="wb", fileobj=file, mtime=0,
                          compresslevel=9) as compressed:
        compressed.write(data)


def field_text(text):
    """Text as the continuation lines of a field of a Debian control or
    copyright file: each line indented, an empty one a lone dot."""
    return "\n".join(f" {line}" if line.strip() else " ." for line in text.splitlines())


def fill(template, written, **values):
    """`template` with each @NAME@ replaced by its value; every one must be."""
    with open(template, encoding="utf-8") as file:
        text = file.read()
    for name, value in values.items():
        text = text.replace(f"@{name}@", value)
    left = re.findall(r"@[A-Z_]+@", text)
    if left:
        sys.exit(f"make_package.py: {template} has {', '.join(left)}, which nothing fills")
    with open(written, "w", encoding="utf-8") as file:
        file.write(text)


def installed_size(tree):
    """What the package's files take once installed, in KiB, as dpkg counts
    it: each file by its size rounded up to whole KiB, each folder one, the
    package's root among them, its control files not."""
    size = 0
    for name, path, is_directory in entries(tree):
        if name.split("/")[1:2] != ["DEBIAN"]:
            size += 1 if is_directory else -(-os.path.getsize(path) // 1024)
    return size


def write_deb(tree, package, epoch):
    # dpkg-deb takes its compression and threads from the environment too:
    # here nothing but what is given decides the bytes.
    environment = {name: value for name, value in os.environ.items()
                   if not name.startswith("DPKG_") and name not in ("TAR_OPTIONS", "XZ_OPT")}
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "-z6", "--threads-max=1",
                    "--build", tree, package],
                   check=True, stdout=subprocess.DEVNULL,
                   env=dict(environment, SOURCE_DATE_EPOCH=str(epoch)))


def write_checksum(archive):
    with open(archive, "rb") as file:
        digest = hashlib.sha256(file.read()).hexdigest()
    with open(archive + ".sha256", "w", newline="\n") as checksum:
        checksum.write(f"{digest}  {os.path.basename(archive)}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--cmake", "--build", "--sources", "--name", "--version", "--into"):
        parser.add_argument(option, required=True)
    parser.add_argument("--format", required=True, choices=["zip", "tar.gz", "deb"])
    parser.add_argument("--built-using", help="the C library of a static program, for a deb")
    options = parser.parse_args()
    epoch = commit_time(options.sources)
    os.makedirs(options.into, exist_ok=True)
    into = os.path.abspath(options.into)
    if options.format == "deb":
        archive = os.path.join(into, f"renban_{options.version}_amd64.deb")
    else:
        archive = os.path.join(into, f"{options.name}.{options.format}")
    with tempfile.TemporaryDirectory(prefix="renban-package-") as staging:
        root = os.path.join(staging, options.name)
        # Unless told the time, strip stamps a Windows program with its own.
        subprocess.run([options.cmake, "--install", options.build, "--prefix", root, "--strip"],
                       check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
        if options.format == "deb":
            tree = os.path.join(staging, "deb")
            debian_tree(root, tree, options, epoch)
            write_deb(tree, archive, epoch)
        else:
            (write_zip if options.format == "zip" else write_tar_gz)(root, archive, epoch)
    write_checksum(archive)
    print(f"made {archive} and its .sha256")


if __name__ == "__main__":
    main()
