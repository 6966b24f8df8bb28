#!/usr/bin/env python3
"""Puts the page's site together: the page and its scripts, the game (wasm, data), the icons,
and a gzip copy of every file beside it, which the server sends to browsers that take it."""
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
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in GAME_FILES:
        copy_if_changed(os.path.join(args.wasm, name), os.path.join(args.out, name))
    for name in ["index.html", "page.js", "storage.js", "manifest.webmanifest"]:
        copy_if_changed(os.path.join(args.page, name), os.path.join(args.out, name))
    copy_if_changed(args.svg, os.path.join(args.out, "icon.svg"))
    for size in (192, 512):
        icon = os.path.join(args.out, "icon-%d.png" % size)
        if not os.path.exists(icon) or os.path.getmtime(icon) < os.path.getmtime(args.svg):
            subprocess.run([args.svg_tool, args.svg, icon, str(size)], check=True)

    files = sorted(name for name in os.listdir(args.out) if not name.endswith(".gz") and name != "sw.js")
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
        if name.endswith(".png") or name.endswith(".ogg"):
            continue
        path = os.path.join(args.out, name)
        packed = path + ".gz"
        if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
            continue
        with open(path, "rb") as f, gzip.GzipFile(packed + ".tmp", "wb", compresslevel=9, mtime=0) as out:
            out.write(f.read())
        os.replace(packed + ".tmp", packed)


if __name__ == "__main__":
    main()
