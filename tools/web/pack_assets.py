#!/usr/bin/python3
"""Makes the browser's copy of the native build's generated assets, small enough to download on a
phone. The figures' animation frames and effects are drawn at 200 pixels per world unit, twice
what the 1280x720 screen shows; the browser gets them at half that (the game draws sprites at
their world size, whatever their pixels) in a 32-colour palette, which flat-shaded figures
keep. Icons keep their pixels, in the same palette. Every other image (the field's gradients,
the interface skin) is re-compressed without loss. Sounds are heard through a phone's speaker:
they go in one channel at 22.05 kHz at Vorbis's lowest quality (SoX, with its fixed random seed
so the stream is the same every time), when that is smaller. Other files are copied. Same input,
same bytes.

    pack_assets.py --src build/default/assets --out build/web/packed-assets [--cache DIR]

The result of each file is kept in the cache folder under the hash of its input and of these
rules, so a rebuild on the same machine only works on what changed. Files that come out the same
are stored once and listed in aliases.json (path: the path stored), which the page turns into
links.
"""
import argparse
import hashlib
import io
import json
import multiprocessing
import os
import pathlib
import subprocess
import sys
import tempfile

from PIL import Image

RULES = "figures-half-32-icons-32-sounds-mono-22k-qm1-v4"
HALVED = ("sprites/units/", "sprites/fx/")
# Drawn at a fixed size on the screen (roster, popups): the same pixels, in a palette.
PALETTED = ("sprites/icons/",)
ALIASES = "aliases.json"


def convert_sound(data):
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = pathlib.Path(tmp, "in.ogg"), pathlib.Path(tmp, "out.ogg")
        src.write_bytes(data)
        subprocess.run(["sox", "-R", "-V1", str(src), "-C", "-1", str(dst), "rate", "22050", "channels", "1"],
                       check=True)
        result = dst.read_bytes()
    return result if len(result) < len(data) else data


def convert(rel, data):
    if rel.endswith(".ogg"):
        return convert_sound(data)
    if not rel.endswith(".png"):
        return data
    im = Image.open(io.BytesIO(data))
    im.load()
    out = io.BytesIO()
    lossy = rel.startswith(HALVED + PALETTED)
    if lossy:
        im = im.convert("RGBA")
        if rel.startswith(HALVED):
            im = im.resize((max(1, round(im.width / 2)), max(1, round(im.height / 2))), Image.LANCZOS)
        im = im.quantize(colors=32, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    im.save(out, "PNG", optimize=True)
    result = out.getvalue()
    return result if len(result) < len(data) or lossy else data


def work(job):
    rel, src, cache = job
    data = pathlib.Path(src).read_bytes()
    key = hashlib.sha256(RULES.encode() + b"\0" + rel.encode() + b"\0" + data).hexdigest()
    cached = pathlib.Path(cache) / key[:2] / key if cache else None
    if cached and cached.is_file():
        return rel, len(data), cached.read_bytes()
    result = convert(rel, data)
    if cached:
        cached.parent.mkdir(parents=True, exist_ok=True)
        tmp = cached.with_name(f"{key}.{os.getpid()}.tmp")
        tmp.write_bytes(result)
        tmp.replace(cached)
    return rel, len(data), result


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", default="")
    ap.add_argument("--stamp", default="")
    args = ap.parse_args()
    src, out = pathlib.Path(args.src), pathlib.Path(args.out)
    files = sorted(p for p in src.rglob("*") if p.is_file()) if src.is_dir() else []
    jobs = [(p.relative_to(src).as_posix(), str(p), args.cache) for p in files]
    workers = int(os.environ.get("JOBS") or os.cpu_count() or 1)  # ./dev's cap on parallel jobs
    with multiprocessing.Pool(max(1, min(len(jobs), workers))) as pool:
        results = pool.map(work, jobs, chunksize=8)

    # Frames that come out the same (a held pose, a repeated step) are stored once; the others
    # are links to it (ALIASES, made by the page before the game starts).
    first, aliases, files_out = {}, {}, {}
    for rel, _, data in results:
        digest = hashlib.sha256(data).digest()
        if digest in first:
            aliases[rel] = first[digest]
        else:
            first[digest] = rel
            files_out[rel] = data
    files_out[ALIASES] = (json.dumps(aliases, indent=0, sort_keys=True) + "\n").encode()

    if out.is_dir():
        for p in sorted(out.rglob("*"), reverse=True):
            if p.is_file() and p.relative_to(out).as_posix() not in files_out:
                p.unlink()
            elif p.is_dir() and not any(p.iterdir()):
                p.rmdir()
    for rel, data in files_out.items():
        target = out / rel
        if not target.is_file() or target.read_bytes() != data:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
    before = sum(r[1] for r in results)
    after = sum(len(d) for d in files_out.values())
    print(f"pack_assets: {len(results)} files ({len(aliases)} the same as another), "
          f"{before / 1e6:.2f} MB to {after / 1e6:.2f} MB")
    if args.stamp:
        pathlib.Path(args.stamp).write_text(f"{len(results)} {after}\n")


if __name__ == "__main__":
    sys.exit(main())
