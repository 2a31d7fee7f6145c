#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_ttf, SDL2_image, SDL2_mixer, freetype,
# SQLite, libwebp) for wasm with Emscripten, from Debian's source packages at the versions the
# native build uses, and copies the header-only libraries (fmt, nlohmann/json, CLI11) beside them.
#
#   tools/web/build-libs.sh CACHE_ROOT    prints the prefix (CACHE_ROOT/<key>) on its last line
#
# The prefix is keyed by those versions, the compiler's and this script's own text, so it is built
# once per machine and reused by every checkout and CI run on it. Emscripten's own "ports" would
# download from the internet; these come from the Debian archive apt already uses.
set -euo pipefail
root=${1:?usage: build-libs.sh CACHE_ROOT}
here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc's JavaScript needs Debian's acorn

# Source package of each native -dev package, at its installed version.
DEV_PACKAGES=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfreetype-dev libsqlite3-dev
  libwebp-dev)
HEADER_PACKAGES=(libfmt-dev nlohmann-json3-dev libcli11-dev)
sources=()
manifest=""
for p in "${DEV_PACKAGES[@]}" "${HEADER_PACKAGES[@]}"; do
  line=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$p" 2>/dev/null) ||
    { echo "build-libs: $p is not installed (./dev installs it)" >&2; exit 1; }
  manifest+="$p $line"$'\n'
done
declare -A unpacked  # source package -> folder apt-get source unpacks it into
for p in "${DEV_PACKAGES[@]}"; do
  read -r src ver < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$p")
  sources+=("$src=$ver")
  upstream=${ver#*:}
  unpacked[$src]="$src-${upstream%-*}"
done
manifest+="emcc $(emcc --version | sed -n 1p)"$'\n'
manifest+="script $(sha256sum "$0" | cut -c1-16)"$'\n'
key=$(printf '%s' "$manifest" | sha256sum | cut -c1-16)
prefix="$root/$key"

mkdir -p "$root"
exec 9>"$root/.lock"
flock 9  # one build at a time; a second caller then finds it done
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

echo "build-libs: building the wasm libraries into $prefix (once per machine; a few minutes)" >&2
work=$(mktemp -d "$root/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage/include" "$stage/lib"
jobs=${JOBS:-$(nproc)}

ensure_deb_src() {
  if apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx 'Sources'; then return; fi
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "build-libs: adding deb-src entries for the archive apt already uses" >&2
  local tmp
  tmp=$(mktemp)
  # deb822 files: the same stanzas as source stanzas; one-line lists: the same lines as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f && $f != */frontline-deb-src.sources ]] || continue
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian/ {
      gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [[ -s $tmp ]]; then
    $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/frontline-deb-src.sources
  fi
  : >"$tmp"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$f" >>"$tmp"
  done
  if [[ -s $tmp ]]; then
    $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/frontline-deb-src.list
  fi
  rm -f "$tmp"
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
}

ensure_deb_src
cd "$work"
echo "build-libs: apt-get source ${sources[*]}" >&2
apt-get source -qq "${sources[@]}" >"$work/source.log" 2>&1 || { cat "$work/source.log" >&2; exit 1; }
dir_of() { echo "$work/${unpacked[$1]}"; }

cmake_lib() {  # name source-dir cmake-args...
  local name=$1 srcdir=$2; shift 2
  echo "build-libs: $name" >&2
  emcmake cmake -S "$srcdir" -B "$work/b-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -40 "$work/$name.configure.log" >&2; exit 1; }
  ninja -C "$work/b-$name" -j "$jobs" install >"$work/$name.build.log" 2>&1 ||
    { tail -40 "$work/$name.build.log" >&2; exit 1; }
}

cmake_lib sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype "$(dir_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2_ttf "$(dir_of libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# The decoder only: the browser's packed animation frames are WebP sheets.
cmake_lib libwebp "$(dir_of libwebp)" -DWEBP_ENABLE_SIMD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
  -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
  -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
  -DWEBP_USE_THREAD=OFF
# PNG in and out (stb_image and miniz, inside the source) and WebP; nothing else is read.
cmake_lib sdl2_image "$(dir_of libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_WEBP=ON -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF
# Ogg Vorbis (stb_vorbis, inside the source) and WAVE.
cmake_lib sdl2_mixer "$(dir_of libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

# SQLite: the amalgamation is made by the source tree's own tools (native, with tclsh), then
# compiled for wasm. One thread; no extensions to load.
echo "build-libs: sqlite" >&2
sq="$work/b-sqlite"
mkdir -p "$sq"
(cd "$sq" && "$(dir_of sqlite3)/configure" --disable-tcl --disable-readline --disable-shared >configure.log 2>&1 &&
  make -j "$jobs" sqlite3.c >make.log 2>&1) || { tail -40 "$sq"/*.log >&2; exit 1; }
emcc -O2 -c "$sq/sqlite3.c" -o "$sq/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
emar rcs "$stage/lib/libsqlite3.a" "$sq/sqlite3.o"
cp "$sq/sqlite3.h" "$sq/sqlite3ext.h" "$stage/include/"

# Header-only libraries, as the native build has them (fmt is used header-only).
cp -r /usr/include/fmt /usr/include/nlohmann /usr/include/CLI "$stage/include/"

printf '%s' "$manifest" >"$stage/VERSIONS"
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"
