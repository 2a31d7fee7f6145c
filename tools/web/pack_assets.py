#!/usr/bin/python3
"""Makes the browser's copy of the native build's generated assets, small enough to download on a
phone. The figures' animation frames are drawn at 200 pixels per world unit, twice what the
1280x720 screen shows; the browser gets them at half that (the game draws sprites at their world
size, whatever their pixels) with a 64-colour palette, which flat-shaded figures keep. Every
other image is re-compressed without loss; other files are copied. Same input, same bytes.

    pack_assets.py --src build/default/assets --out build/web/packed-assets [--cache DIR]

The result of each file is kept in the cache folder under the hash of its input and of these
rules, so a rebuild on the same machine only works on what changed.
"""
import argparse
import hashlib
import io
import multiprocessing
import os
import pathlib
import sys

from PIL import Image

RULES = "figures-half-64-v1"
HALVED = ("sprites/units/", "sprites/fx/")


def convert(rel, data):
    if not rel.endswith(".png"):
        return data
    im = Image.open(io.BytesIO(data))
    im.load()
    out = io.BytesIO()
    if rel.startswith(HALVED):
        im = im.convert("RGBA")
        im = im.resize((max(1, round(im.width / 2)), max(1, round(im.height / 2))), Image.LANCZOS)
        im = im.quantize(colors=64, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    im.save(out, "PNG", optimize=True)
    result = out.getvalue()
    return result if len(result) < len(data) or rel.startswith(HALVED) else data


def work(job):
    rel, src, dst, cache = job
    data = pathlib.Path(src).read_bytes()
    key = hashlib.sha256(RULES.encode() + b"\0" + rel.encode() + b"\0" + data).hexdigest()
    cached = pathlib.Path(cache) / key[:2] / key if cache else None
    if cached and cached.is_file():
        result = cached.read_bytes()
    else:
        result = convert(rel, data)
        if cached:
            cached.parent.mkdir(parents=True, exist_ok=True)
            tmp = cached.with_name(f"{key}.{os.getpid()}.tmp")
            tmp.write_bytes(result)
            tmp.replace(cached)
    target = pathlib.Path(dst)
    if not target.is_file() or target.read_bytes() != result:
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(result)
    return len(data), len(result)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", default="")
    ap.add_argument("--stamp", default="")
    args = ap.parse_args()
    src, out = pathlib.Path(args.src), pathlib.Path(args.out)
    files = sorted(p for p in src.rglob("*") if p.is_file()) if src.is_dir() else []
    jobs = [(p.relative_to(src).as_posix(), str(p), str(out / p.relative_to(src)), args.cache) for p in files]
    wanted = {j[2] for j in jobs}
    if out.is_dir():
        for p in sorted(out.rglob("*"), reverse=True):
            if p.is_file() and str(p) not in wanted:
                p.unlink()
            elif p.is_dir() and not any(p.iterdir()):
                p.rmdir()
    out.mkdir(parents=True, exist_ok=True)
    with multiprocessing.Pool(min(len(jobs), os.cpu_count() or 1) or 1) as pool:
        sizes = pool.map(work, jobs, chunksize=8)
    before, after = sum(s[0] for s in sizes), sum(s[1] for s in sizes)
    print(f"pack_assets: {len(jobs)} files, {before / 1e6:.2f} MB to {after / 1e6:.2f} MB")
    if args.stamp:
        pathlib.Path(args.stamp).write_text(f"{len(jobs)} {after}\n")


if __name__ == "__main__":
    sys.exit(main())
