#!/usr/bin/env python3
"""Makes the web build's folder a complete, installable, offline game.

  web-package.py SHELL OUT
SHELL holds the page's sources (index.html, sw.js, manifest.webmanifest and
any other file the page loads); OUT holds emcc's nursery.js and nursery.wasm
and the icons drawn by nursery-icons (OUT/drawn-icons), which go to OUT/icons
in at most 256 colours (Debian's pngquant) and packed tighter. The build's hash is taken over all of them. The script and the wasm are written under names carrying
it (nursery-<hash>.js, .wasm), the page and the service worker get the hash,
the names and the sizes filled in, and every text file and the wasm get a
brotli (.br, Debian's brotli) and a gzip (.gz) copy beside them. Files of
older builds are removed. Run again with nothing changed, it rewrites nothing.
"""
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

ICONS = ["icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png"]
TEMPLATES = {"index.html", "sw.js"}  # the rest of SHELL is copied as it is
COMPRESSED = (".html", ".js", ".wasm", ".webmanifest")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    """Writes only what changed, so the server's Last-Modified stays true."""
    if os.path.isfile(path) and read(path) == data:
        return False
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)
    return True


def compress(path, changed):
    data = read(path)
    for suffix in (".br", ".gz"):
        out = path + suffix
        if not changed and os.path.isfile(out):
            continue
        if suffix == ".gz":
            packed = gzip.compress(data, 9, mtime=0)
        else:
            packed = subprocess.run(["brotli", "-c", "-q", "11", path], check=True,
                                    capture_output=True).stdout
        if len(packed) < len(data):
            write(out, packed)
        elif os.path.isfile(out):
            os.remove(out)


def quantized_png(data):
    """The icon in at most 256 colours, dithered (Debian's pngquant): a third
    of the bytes or less, and nothing to see (a pixel's channels move by half a
    step of 255 on average). The icon on the loading screen is a part of the
    first visit's bytes, the others of the offline copy's. The same picture
    gives the same bytes, so the build's hash holds."""
    done = subprocess.run(["pngquant", "--speed", "1", "--strip", "-"], input=data,
                          capture_output=True)
    if done.returncode != 0 or not done.stdout.startswith(b"\x89PNG"):
        raise RuntimeError("pngquant failed: " + done.stderr.decode(errors="replace").strip())
    return done.stdout if len(done.stdout) < len(data) else data


def packed_png(data):
    """The same PNG with its pixels deflated at zlib's best (the drawing
    program's own deflate leaves a third more): the icons are most of what
    a first visit loads besides the game."""
    chunks, pos = [], 8
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + size]))
        pos += 12 + size
    pixels = zlib.compress(zlib.decompress(b"".join(c for k, c in chunks if k == b"IDAT")), 9)
    out, wrote = [data[:8]], False
    for kind, body in chunks:
        if kind == b"IDAT":
            if wrote:
                continue
            body, wrote = pixels, True
        out.append(struct.pack(">I4s", len(body), kind) + body +
                   struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    packed = b"".join(out)
    return packed if len(packed) < len(data) else data


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    shell, out = sys.argv[1], sys.argv[2]
    for tool in ("brotli", "pngquant"):
        if not shutil.which(tool):
            print(f"web-package: Debian's {tool} is missing (scripts/deps-web.sh installs it)",
                  file=sys.stderr)
            return 1
    drawn = os.path.join(out, "drawn-icons")
    missing = [i for i in ICONS if not os.path.isfile(os.path.join(drawn, i))]
    if missing:
        print("web-package: no " + ", ".join(missing) + " in " + drawn +
              ": the icons are drawn by the desktop build's nursery-icons (./play web and"
              " ./test web run it first)", file=sys.stderr)
        return 1

    parts = {"nursery.js": read(os.path.join(out, "nursery.js")),
             "nursery.wasm": read(os.path.join(out, "nursery.wasm"))}
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for icon in ICONS:
        parts["icons/" + icon] = packed_png(quantized_png(read(os.path.join(drawn, icon))))
        write(os.path.join(out, "icons", icon), parts["icons/" + icon])
    sources = sorted(n for n in os.listdir(shell) if os.path.isfile(os.path.join(shell, n)))
    for name in sources:
        parts["shell/" + name] = read(os.path.join(shell, name))
    digest = hashlib.sha256()
    for name in sorted(parts):
        digest.update(name.encode() + b"\0" + hashlib.sha256(parts[name]).digest())
    build = digest.hexdigest()[:16]

    js, wasm = f"nursery-{build}.js", f"nursery-{build}.wasm"
    changed = {}
    changed[js] = write(os.path.join(out, js), parts["nursery.js"])
    changed[wasm] = write(os.path.join(out, wasm), parts["nursery.wasm"])
    for name in os.listdir(out):
        stem = name.split(".", 1)[0]
        if stem.startswith("nursery-") and stem != f"nursery-{build}":
            os.remove(os.path.join(out, name))

    # What the service worker keeps: all the page loads, the page first.
    files = ["./", js, wasm] + ["icons/" + i for i in ICONS]
    files += [n for n in sources if n not in TEMPLATES]
    fills = {"@BUILD@": build, "@JS@": js, "@WASM@": wasm,
             "@JS_BYTES@": str(len(parts["nursery.js"])),
             "@WASM_BYTES@": str(len(parts["nursery.wasm"])), "@FILES@": json.dumps(files)}
    for name in sources:
        data = parts["shell/" + name]
        if name in TEMPLATES:
            text = data.decode()
            for key, value in fills.items():
                text = text.replace(key, value)
            data = text.encode()
        changed[name] = write(os.path.join(out, name), data)

    for name, was in changed.items():
        if name.endswith(COMPRESSED):
            compress(os.path.join(out, name), was)
    print(f"web-package: build {build} in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
