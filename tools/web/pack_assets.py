#!/usr/bin/python3
"""Makes the browser's copy of the native build's generated assets, small enough to download on a
phone. The figures' animation frames and effects are drawn at 200 pixels per world unit, twice
what the 1280x720 screen shows; the browser gets them at half that (the game draws sprites at
their world size, whatever their pixels). The frames of one folder (a unit's, the effects') go
into one sheet, a lossless WebP the game cuts them from (sprites/sheets.json): the compressor
then sees a frame beside the one before it, which it mostly repeats. The figure's frames share
one 32-colour palette, its missile's and burst's another, mapped without dithering, which
flat-shaded figures keep and which keeps a pixel that does not move the same in every frame.
Icons keep their pixels, in a 32-colour palette. Every other image (the field's gradients,
the interface skin) is re-compressed without loss. Sounds are heard through a phone's speaker:
they go in one channel at 22.05 kHz at Vorbis's lowest quality (SoX, with its fixed random seed
so the stream is the same every time), when that is smaller. Other files are copied. Same input,
same bytes.

    pack_assets.py --src build/default/assets --out build/web/packed-assets [--later DIR] [--cache DIR]

With --later, the units' sheets go there instead, out of the page's first download: the game
asks for each when it first shows that unit, and the page fetches it from its assets/ folder
(a phone downloads the figures of the units it meets, 10-60 KB each).

The result of each file is kept in the cache folder under the hash of its input and of these
rules, so a rebuild on the same machine only works on what changed. Files that come out the same
are stored once and listed in aliases.json (path: the path stored), which the page turns into
links; frames the same as another of their sheet are stored once in it.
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

import numpy
from PIL import Image

RULES = "figures-half-32-icons-32-sounds-mono-22k-qm1-v4"  # files
SHEET_RULES = "sheets-webp-half-32x2-v1"
HALVED = ("sprites/units/", "sprites/fx/")
# Drawn at a fixed size on the screen (roster, popups): the same pixels, in a palette.
PALETTED = ("sprites/icons/",)
ALIASES = "aliases.json"
SHEETS = "sprites/sheets.json"
# Frames with a palette of their own in a unit's sheet: soft smoke and fire, not the figure.
EFFECTS = ("burst_", "missile_")
MAX_SIDE = 16383  # the largest WebP
LATER = ("units/",)  # sheets fetched on first use, with --later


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
    lossy = rel.startswith(PALETTED)
    if lossy:
        im = im.convert("RGBA").quantize(colors=32, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    im.save(out, "PNG", optimize=True)
    result = out.getvalue()
    return result if len(result) < len(data) or lossy else data


def sheet_of(rel):
    """The sheet a file goes into (its folder under sprites/), or None."""
    if not rel.startswith(HALVED) or not rel.endswith(".png"):
        return None
    return rel[len("sprites/"):rel.rindex("/")]


def quantize(images, colors=32):
    """The images in one palette of `colors`, each pixel mapped to the nearest entry (alpha
    premultiplied, so every clear pixel maps to the clear entry) without dithering."""
    strip = Image.new("RGBA", (max(im.width for im in images), sum(im.height for im in images)))
    y = 0
    for im in images:
        strip.paste(im, (0, y))
        y += im.height
    q = strip.quantize(colors=colors, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    palette = numpy.array(sorted(c for _, c in q.convert("RGBA").getcolors(1 << 16)), dtype=numpy.float32)

    def premultiplied(a):
        return numpy.concatenate([a[:, :3] * a[:, 3:] / 255.0, a[:, 3:]], axis=1)

    pal = premultiplied(palette)
    out = []
    for im in images:
        px = premultiplied(numpy.asarray(im, dtype=numpy.float32).reshape(-1, 4))
        nearest = numpy.concatenate([((px[i:i + 65536, None, :] - pal[None]) ** 2).sum(-1).argmin(1)
                                     for i in range(0, len(px), 65536)])
        out.append(Image.fromarray(palette[nearest].astype(numpy.uint8).reshape(im.height, im.width, 4), "RGBA"))
    return out


def convert_sheet(frames):
    """frames: [(name, png bytes)] of one folder. Returns (WebP bytes, {name: [x, y, w, h]})."""
    unique, index_of, where = [], {}, {}
    for name, data in frames:
        im = Image.open(io.BytesIO(data)).convert("RGBA")
        im = im.resize((max(1, round(im.width / 2)), max(1, round(im.height / 2))), Image.LANCZOS)
        key = (im.size, im.tobytes())
        if key not in index_of:
            index_of[key] = len(unique)
            unique.append((name, im))
        where[name] = index_of[key]
    groups = [[i for i, (n, _) in enumerate(unique) if n.startswith(EFFECTS) == effects] for effects in (False, True)]
    mapped = [None] * len(unique)
    for group in groups:
        if group:
            for i, im in zip(group, quantize([unique[i][1] for i in group])):
                mapped[i] = im
    # One column of frames after another, each as tall as a WebP may be.
    places, x, y, column_w, width, height = [], 0, 0, 0, 0, 0
    for im in mapped:
        if y + im.height > MAX_SIDE and y > 0:
            x, y, column_w = x + column_w, 0, 0
        places.append((x, y))
        column_w = max(column_w, im.width)
        width, height = max(width, x + im.width), max(height, y + im.height)
        y += im.height
    sheet = Image.new("RGBA", (width, height))
    for im, xy in zip(mapped, places):
        sheet.paste(im, xy)
    out = io.BytesIO()
    sheet.save(out, "WEBP", lossless=True, quality=100, method=6)
    rects = {name: [*places[i], mapped[i].width, mapped[i].height] for name, i in where.items()}
    return out.getvalue(), rects


def cached_result(cache, key, make):
    cached = pathlib.Path(cache) / key[:2] / key if cache else None
    if cached and cached.is_file():
        return cached.read_bytes()
    result = make()
    if cached:
        cached.parent.mkdir(parents=True, exist_ok=True)
        tmp = cached.with_name(f"{key}.{os.getpid()}.tmp")
        tmp.write_bytes(result)
        tmp.replace(cached)
    return result


def work(job):
    kind, rel, srcs, cache = job
    if kind == "sheet":
        frames = [(pathlib.PurePosixPath(r).stem, pathlib.Path(p).read_bytes()) for r, p in srcs]
        h = hashlib.sha256(SHEET_RULES.encode() + b"\0" + rel.encode())
        for name, data in frames:
            h.update(b"\0" + name.encode() + b"\0" + hashlib.sha256(data).digest())

        def make():
            webp, rects = convert_sheet(frames)
            head = json.dumps(rects, sort_keys=True, separators=(",", ":")).encode()
            return len(head).to_bytes(4, "big") + head + webp

        result = cached_result(cache, h.hexdigest(), make)
        n = int.from_bytes(result[:4], "big")
        return kind, rel, sum(len(d) for _, d in frames), (json.loads(result[4:4 + n]), result[4 + n:])
    data = pathlib.Path(srcs).read_bytes()
    key = hashlib.sha256(RULES.encode() + b"\0" + rel.encode() + b"\0" + data).hexdigest()
    return kind, rel, len(data), cached_result(cache, key, lambda: convert(rel, data))


def write_folder(out, files_out):
    """Makes `out` hold exactly `files_out` (path: bytes), rewriting only what changed."""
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


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--later", default="")
    ap.add_argument("--cache", default="")
    ap.add_argument("--stamp", default="")
    args = ap.parse_args()
    src, out = pathlib.Path(args.src), pathlib.Path(args.out)
    files = sorted(p for p in src.rglob("*") if p.is_file()) if src.is_dir() else []
    jobs, sheets = [], {}
    for p in files:
        rel = p.relative_to(src).as_posix()
        if (sheet := sheet_of(rel)) is not None:
            sheets.setdefault(sheet, []).append((rel, str(p)))
        else:
            jobs.append(("file", rel, str(p), args.cache))
    # The sheets first: they take longest.
    jobs = [("sheet", sheet, members, args.cache) for sheet, members in sorted(sheets.items())] + jobs
    workers = int(os.environ.get("JOBS") or os.cpu_count() or 1)  # ./dev's cap on parallel jobs
    with multiprocessing.Pool(max(1, min(len(jobs), workers))) as pool:
        results = pool.map(work, jobs, chunksize=1)

    # Files that come out the same are stored once; the others are links to it (ALIASES, made by
    # the page before the game starts).
    first, aliases, files_out, later_out, index = {}, {}, {}, {}, {}
    for kind, rel, _, data in results:
        if kind == "sheet":
            rects, webp = data
            (later_out if args.later and rel.startswith(LATER) else files_out)[f"sprites/{rel}.webp"] = webp
            index[rel] = {"image": f"{rel}.webp", "frames": rects}
            continue
        digest = hashlib.sha256(data).digest()
        if digest in first:
            aliases[rel] = first[digest]
        else:
            first[digest] = rel
            files_out[rel] = data
    files_out[ALIASES] = (json.dumps(aliases, indent=0, sort_keys=True) + "\n").encode()
    if index:
        files_out[SHEETS] = (json.dumps(index, sort_keys=True, separators=(",", ":")) + "\n").encode()

    write_folder(out, files_out)
    if args.later:
        write_folder(pathlib.Path(args.later), later_out)
    before = sum(r[2] for r in results)
    after = sum(len(d) for d in files_out.values())
    later = sum(len(d) for d in later_out.values())
    frames = sum(len(v["frames"]) for v in index.values())
    print(f"pack_assets: {len(files)} files ({frames} frames in {len(index)} sheets, {len(aliases)} files the same "
          f"as another), {before / 1e6:.2f} MB to {after / 1e6:.2f} MB"
          + (f" and {later / 1e6:.2f} MB in {len(later_out)} files fetched on first use" if args.later else ""))
    if args.stamp:
        pathlib.Path(args.stamp).write_text(f"{len(files)} {after} {later}\n")


if __name__ == "__main__":
    sys.exit(main())
