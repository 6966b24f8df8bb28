#!/usr/bin/env python3
"""Puts the page's site together: the page and its scripts, the game (wasm, data), the data that
follows once the game runs (candy-late.json and .data), the loading picture, the icons, and a
Brotli and a gzip copy of every file that packs, which the server sends to browsers that take them."""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess

GAME_FILES = ["candy.js", "candy.wasm", "candy.data"]


def copy_if_changed(source, target):
    if os.path.exists(target):
        with open(source, "rb") as a, open(target, "rb") as b:
            if a.read() == b.read():
                return
    shutil.copyfile(source, target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--svg-tool", required=True)
    parser.add_argument("--svg", required=True)
    parser.add_argument("--late", required=True, help="folder of the files that follow (under /assets)")
    parser.add_argument("--first-picture", required=True, help="PNG of the game's first frame")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in GAME_FILES:
        copy_if_changed(os.path.join(args.wasm, name), os.path.join(args.out, name))
    for name in ["index.html", "page.js", "loading.js", "storage.js", "manifest.webmanifest"]:
        copy_if_changed(os.path.join(args.page, name), os.path.join(args.out, name))
    copy_if_changed(args.svg, os.path.join(args.out, "icon.svg"))
    for size in (192, 512):
        icon = os.path.join(args.out, "icon-%d.png" % size)
        if not os.path.exists(icon) or os.path.getmtime(icon) < os.path.getmtime(args.svg):
            subprocess.run([args.svg_tool, args.svg, icon + ".full.png", str(size)], check=True)
            # In a palette of its own colours: a third of the bytes, the same icon to the eye.
            subprocess.run(["pngquant", "--quality=80-95", "--speed=1", "--force", "--output", icon,
                            icon + ".full.png"], check=True)
            os.remove(icon + ".full.png")

    write_late_package(args.late, args.out)
    picture = os.path.join(args.out, "loading.webp")
    if not os.path.exists(picture) or os.path.getmtime(picture) < os.path.getmtime(args.first_picture):
        subprocess.run(["cwebp", "-quiet", "-q", "80", "-m", "6", args.first_picture, "-o", picture], check=True)

    files = sorted(name for name in os.listdir(args.out) if not name.endswith(PACKED) and name != "sw.js")
    version = hashlib.sha256()
    for name in files:
        with open(os.path.join(args.out, name), "rb") as f:
            version.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    with open(os.path.join(args.page, "sw.js")) as f:
        worker = f.read()
    cached = ["./"] + [name for name in files]
    worker = worker.replace("@BUILD_VERSION@", version.hexdigest()[:16]).replace("@SITE_FILES@", json.dumps(cached))
    with open(os.path.join(args.out, "sw.js"), "w") as f:
        f.write(worker)

    for name in files + ["sw.js"]:
        if not name.endswith(ALREADY_PACKED):
            pack(os.path.join(args.out, name))


PACKED = (".gz", ".br")
ALREADY_PACKED = (".png", ".webp", ".ogg", "-late.data")


def pack(path):
    """path.gz and path.br beside path, made again when path is newer."""
    for suffix, command in ((".gz", None), (".br", ["brotli", "--quality=11", "--force"])):
        packed = path + suffix
        if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
            continue
        if command:
            subprocess.run(command + ["--output=" + packed + ".tmp", path], check=True)
        else:
            with open(path, "rb") as f, gzip.GzipFile(packed + ".tmp", "wb", compresslevel=9, mtime=0) as out:
                out.write(f.read())
        os.replace(packed + ".tmp", packed)


def write_late_package(folder, out):
    """The files that follow the game (sounds, already packed): candy-late.data holds them one
    after another, candy-late.json says where each one lies in it and where it goes (under
    /assets). Written only when they changed, so the site's version stays the same."""
    index, blob = [], bytearray()
    for directory, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            if "/" not in relative:
                continue  # the folder's own notes (the sound quality), not assets
            with open(path, "rb") as f:
                body = f.read()
            index.append({"path": "/assets/" + relative, "start": len(blob), "size": len(body)})
            blob += body
    listing = json.dumps({"data": "candy-late.data", "size": len(blob), "files": index}, indent=1).encode()
    for name, body in (("candy-late.data", bytes(blob)), ("candy-late.json", listing)):
        target = os.path.join(out, name)
        if os.path.exists(target) and open(target, "rb").read() == body:
            continue
        with open(target + ".tmp", "wb") as f:
            f.write(body)
        os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
