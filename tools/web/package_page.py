#!/usr/bin/python3
"""Finishes the browser build's page folder after the program is linked: the page, manifest and
icons, a service worker that knows this build's files, and a gzip copy beside every file (what a
server sends; `./dev web serve` serves them). Prints the download size, and the size of what the
game fetches on first use (assets/), and writes them to sizes.json."""
import argparse
import gzip
import hashlib
import json
import pathlib
import subprocess
import sys

PROGRAM = ["frontline.js", "frontline.wasm", "frontline.data"]
ICONS = ["icon-512.png", "icon-192.png", "icon-180.png", "icon-maskable-512.png"]


def gzip_bytes(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--page-src", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    src = pathlib.Path(args.page_src)
    out = pathlib.Path(args.out)
    tools = pathlib.Path(__file__).resolve().parent

    for name in PROGRAM:
        if not (out / name).is_file():
            sys.exit(f"package_page: {out / name} is missing; link the frontline target first")

    # Icons are slow to draw: only when their drawing changed.
    stamp = out / ".icons-stamp"
    drawing = hashlib.sha256((tools / "make_icons.py").read_bytes()).hexdigest()
    if not stamp.is_file() or stamp.read_text() != drawing or not all((out / i).is_file() for i in ICONS):
        subprocess.run([sys.executable, str(tools / "make_icons.py"), str(out)], check=True)
        stamp.write_text(drawing)

    sizes = {"wasm": (out / "frontline.wasm").stat().st_size, "data": (out / "frontline.data").stat().st_size}
    page = (src / "index.html").read_text(encoding="utf-8")
    start, end = page.index("/*@SIZES@*/") + len("/*@SIZES@*/"), page.index("/*@END@*/")
    page = page[:start] + json.dumps(sizes) + page[end:]
    (out / "index.html").write_text(page, encoding="utf-8")
    (out / "manifest.webmanifest").write_bytes((src / "manifest.webmanifest").read_bytes())

    cached = ["./", "index.html", "manifest.webmanifest"] + PROGRAM + ICONS
    # Fetched by the game on first use (WebP, sent as it is); the worker fetches the rest of them
    # behind the game's back, so a later visit offline still has every unit's figures.
    later = sorted(p for p in (out / "assets").rglob("*") if p.is_file()) if (out / "assets").is_dir() else []
    version = hashlib.sha256()
    for name in cached[1:]:
        version.update(name.encode() + b"\0" + (out / name).read_bytes())
    for p in later:
        version.update(p.relative_to(out).as_posix().encode() + b"\0" + p.read_bytes())
    worker = (src / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version.hexdigest()[:16]).replace("@FILES@", json.dumps(cached))
    worker = worker.replace("@LATER@", json.dumps([p.relative_to(out).as_posix() for p in later]))
    (out / "sw.js").write_text(worker, encoding="utf-8")

    compressed = {}
    for name in cached[1:] + ["sw.js"]:
        data = gzip_bytes((out / name).read_bytes())
        (out / (name + ".gz")).write_bytes(data)
        compressed[name] = len(data)
    download = sum(compressed[n] for n in PROGRAM)
    later_bytes = sum(p.stat().st_size for p in later)
    report = {"gzip": compressed, "download_gzip": download,
              "raw": {n: (out / n).stat().st_size for n in PROGRAM},
              "on_first_use": {"files": len(later), "bytes": later_bytes}}
    (out / "sizes.json").write_text(json.dumps(report, indent=1) + "\n")
    parts = ", ".join(f"{n} {compressed[n] / 1e6:.2f} MB" for n in PROGRAM)
    print(f"web page: download {download / 1e6:.2f} MB gzip ({parts}) in {out}; "
          f"{later_bytes / 1e6:.2f} MB in {len(later)} files fetched on first use")


if __name__ == "__main__":
    main()
