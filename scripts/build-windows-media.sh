#!/usr/bin/env bash
# Builds the media libraries of the Windows program, LAME, x264 and FFmpeg, from Debian's source
# packages of the versions this machine's Debian offers, cross-compiled with mingw-w64 as static
# libraries, and a static ffmpeg.exe that holds only what the twelve formats use.
#
#   build-windows-media.sh i686|x86_64
#
# The result is cached outside the clone (ZANDREL_MEDIA_CACHE, by default
# ~/.cache/zandrel/windows-media), one folder per versions, architecture, compiler and recipe,
# so a second run only finds it. The last line on stdout is that folder: bin/ffmpeg.exe, lib/*.a,
# include/ and the licence texts under share/licenses/. Everything else goes to stderr, the
# compilers' output to a log.
set -euo pipefail

arch=${1:-}
case "$arch" in
  i686 | x86_64) ;;
  *)
    echo "usage: $0 i686|x86_64" >&2
    exit 2
    ;;
esac
triple=$arch-w64-mingw32
# The compilers the program is built with (see cmake/toolchains).
cc=$triple-gcc-posix
here=$(cd "$(dirname "$0")" && pwd)
patches=("$here"/windows-media/*.patch)
cache=${ZANDREL_MEDIA_CACHE:-$HOME/.cache/zandrel/windows-media}
jobs=$(($(nproc) < 2 ? $(nproc) : 2))

say() { echo "build-windows-media: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

# The version of a source package that this machine's Debian offers: that of its binary package
# of the same name, as apt's lists give it.
offered_version() {
  local fields version source
  fields=$(apt-cache show --no-all-versions "$1" 2>/dev/null) ||
    fail "apt knows no package $1: run apt-get update"
  version=$(sed -n 's/^Version: //p' <<<"$fields")
  # A binary built from another version of its source names it as "Source: name (version)".
  source=$(sed -n 's/^Source: .*(\(.*\))$/\1/p' <<<"$fields")
  echo "${source:-$version}"
}

ffmpeg_version=$(offered_version ffmpeg)
lame_version=$(offered_version lame)
x264_version=$(offered_version x264)
# The options and the patch below are written for these releases.
expect_release() {
  local pattern="^([0-9]+:)?${2//./\\.}[.-]"
  [[ "$3" =~ $pattern ]] || fail "$1 $2 expected, Debian offers $3"
}
expect_release FFmpeg 5.1 "$ffmpeg_version"
expect_release LAME 3.100 "$lame_version"
expect_release x264 0.164 "$x264_version"

lame_options=(--disable-shared --enable-static --disable-frontend --disable-decoder
  --disable-gtktest)
x264_options=(--enable-static --disable-cli --disable-opencl --bit-depth=8)
# Nothing but what the tools ask ffmpeg for and what ffmpeg itself inserts.
ffmpeg_options=(
  --disable-everything --disable-autodetect --enable-w32threads
  --disable-doc --disable-debug --disable-network --disable-avdevice --disable-postproc
  --disable-programs --enable-ffmpeg
  --enable-gpl --enable-libx264 --enable-libmp3lame
  --enable-protocol=file,pipe
  # The RealMedia sources and the encoder's intermediate AVI file; and the twelve outputs, which
  # the probe reads back before a file is called converted. An MPEG system stream names no codec:
  # the raw MPEG video demuxer's probe and the MPEG video parser tell its video from audio.
  --enable-demuxer=rm,avi,mov,asf,flv,mpegps,mpegvideo,mp3
  --enable-decoder=rv10,rv20,rv30,rv40,cook,ac3,sipr,atrac3,ra_144,ra_288,ralf,aac
  --enable-decoder=mp3,mp3float,mpeg4,mpeg1video,mp2
  --enable-parser=rv30,rv40,cook,sipr,ac3,aac,mpegaudio,mpeg4video,mpegvideo
  --enable-encoder=mpeg4,libx264,libmp3lame,wmv2,wmav2,flv,mpeg1video,mp2,aac,h263
  # MPEG-1 system streams are "mpeg1system", 3GP is "tgp".
  --enable-muxer=mp4,psp,mov,tgp,avi,asf,flv,mpeg1system,mp3
  --enable-bsf=null,aac_adtstoasc
  # anullsrc: kestrune's silent track for a PSP file made of video without sound.
  --enable-filter=scale,aresample,fps,format,aformat,null,anull,trim,atrim,anullsrc
)

# The cache key: versions, architecture, compiler, and the recipe (this script with the options
# above, and the patches).
key=$(
  {
    echo "$triple $($cc -dumpversion) ffmpeg $ffmpeg_version lame $lame_version x264 $x264_version"
    cat "${BASH_SOURCE[0]}" "${patches[@]}"
  } | sha256sum | cut -c1-12
)
prefix=$cache/$arch-$key
mkdir -p "$cache"

# One build of an architecture at a time; a second caller waits, then finds it.
exec 9>"$cache/$arch.lock"
flock 9
if [ -d "$prefix" ]; then
  echo "$prefix"
  exit 0
fi
# What an interrupted build of this architecture left.
rm -rf "$cache/building-$arch".*

work=$(mktemp -d "$cache/building-$arch.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/build.log
# Installed with DESTDIR: the files name the final folder, where they move once all is built.
dest=$work/dest
stage=$dest$prefix
started=$SECONDS

# Runs a build step with its output in the log, which is kept and shown in part when it fails.
step() {
  if ! "$@" >>"$log" 2>&1; then
    mkdir -p "$cache/logs"
    cp "$log" "$cache/logs/$arch-$key.log"
    tail -n 30 "$log" >&2
    fail "failed: $* (log: $cache/logs/$arch-$key.log)"
  fi
}

# Debian's source packages, kept in the cache by version; apt-get source reads a private APT
# configuration holding "deb-src" twins of the machine's Debian sources, which stay untouched.
sources_of() { echo "$cache/sources/$1-${2//:/_}"; }

fetch_sources() {
  # The builds of both architectures share them: one fetches, the other waits and finds them.
  exec 8>"$cache/sources.lock"
  flock 8
  local wanted=() package version
  for package in ffmpeg lame x264; do
    version=${package}_version
    [ -d "$(sources_of "$package" "${!version}")" ] || wanted+=("$package=${!version}")
  done
  if [ ${#wanted[@]} -gt 0 ]; then
    download_sources "${wanted[@]}"
  fi
  exec 8>&-
}

# Downloads source packages given as name=version into the cache.
download_sources() {
  local package
  say "fetching Debian's sources: $*"
  local apt=$work/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  deb_src_twins >"$apt/sources.list.d/debian-src.sources"
  cat >"$apt/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "$(id -un)";
EOF
  export APT_CONFIG=$apt/apt.conf
  step apt-get update
  mkdir -p "$cache/sources"
  for package in "$@"; do
    mkdir "$apt/${package%%=*}"
    (cd "$apt/${package%%=*}" && step apt-get source --download-only "$package")
    mv "$apt/${package%%=*}" "$(sources_of "${package%%=*}" "${package#*=}")"
  done
  unset APT_CONFIG
}

# The machine's Debian sources, one-line and deb822 alike, as deb822 "deb-src" entries.
deb_src_twins() {
  local list
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  for list in "$list" "$parts"/*.list; do
    [ -f "$list" ] || continue
    awk '$1 == "deb" && /debian/ {
           sub(/^deb +/, ""); options = ""
           if ($1 ~ /^\[/) { options = $0; sub(/\].*/, "]", options); sub(/^\[[^]]*\] */, "") }
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $1, $2
           for (i = 3; i <= NF; i++) printf " %s", $i
           if (options ~ /signed-by=/) {
             sub(/.*signed-by=/, "", options); sub(/[] ].*/, "", options)
             printf "\nSigned-By: %s", options
           }
           printf "\n\n" }' "$list"
  done
  for list in "$parts"/*.sources; do
    [ -f "$list" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)URIs:[^\n]*debian/ && /(^|\n)Types:[^\n]*deb/ && !/(^|\n)Enabled: *no/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$list"
  done
}

# Unpacks a cached source package with Debian's patches applied; prints its folder.
unpack() {
  step dpkg-source --no-check -x "$(sources_of "$1" "$2")"/*.dsc "$work/$1"
  echo "$work/$1"
}

fetch_sources
# FFmpeg builds against LAME and x264 in the staging folder.
export PKG_CONFIG_LIBDIR=$stage/lib/pkgconfig PKG_CONFIG_PATH= PKG_CONFIG_SYSROOT_DIR=$dest

say "building LAME $lame_version for $arch"
source_dir=$(unpack lame "$lame_version")
# Debian's patches change configure.in and the Makefile.am files.
(cd "$source_dir" && step autoreconf -fi &&
  step ./configure --host="$triple" --prefix="$prefix" CC="$cc" "${lame_options[@]}" &&
  step make -j"$jobs" && step make install DESTDIR="$dest")

say "building x264 $x264_version for $arch"
source_dir=$(unpack x264 "$x264_version")
(cd "$source_dir" && CC=$cc step ./configure --host="$triple" --cross-prefix="$triple-" \
  --prefix="$prefix" "${x264_options[@]}" &&
  step make -j"$jobs" && step make install DESTDIR="$dest")

say "building FFmpeg $ffmpeg_version for $arch"
source_dir=$(unpack ffmpeg "$ffmpeg_version")
ffmpeg_arch=$arch
[ "$arch" = i686 ] && ffmpeg_arch=x86
(cd "$source_dir" && for patch in "${patches[@]}"; do step patch -p1 -i "$patch"; done &&
  step ./configure --prefix="$prefix" --enable-cross-compile --target-os=mingw32 \
    --arch="$ffmpeg_arch" --cross-prefix="$triple-" --cc="$cc" --pkg-config=pkg-config \
    --pkg-config-flags=--static --extra-cflags="-I$stage/include" \
    --extra-ldflags="-L$stage/lib -static" "${ffmpeg_options[@]}" &&
  step make -j"$jobs" && step make install DESTDIR="$dest")

# One file: nothing but Windows' own DLLs may be imported.
windows_dlls='(kernel32|user32|advapi32|msvcrt|bcrypt|ws2_32|secur32|ole32|shell32|psapi|gdi32)'
imports=$("$triple-objdump" -p "$stage/bin/ffmpeg.exe" | sed -n 's/^\s*DLL Name: //p')
foreign=$(tr A-Z a-z <<<"$imports" | grep -vxE "$windows_dlls\.dll" || true)
[ -z "$foreign" ] || fail "ffmpeg.exe needs DLLs beside it: $foreign"

# The licences of what the libraries and ffmpeg.exe hold, with Debian's copyright files.
licences=$stage/share/licenses
mkdir -p "$licences"/{ffmpeg,lame,x264}
cp "$work/ffmpeg"/{COPYING.GPLv2,COPYING.LGPLv2.1,LICENSE.md} "$licences/ffmpeg/"
cp "$work/lame/COPYING" "$licences/lame/"
cp "$work/x264/COPYING" "$licences/x264/"
for package in ffmpeg lame x264; do
  cp "$work/$package/debian/copyright" "$licences/$package/debian-copyright"
done
# Where the corresponding sources are.
cat >"$licences/SOURCES.txt" <<EOF
ffmpeg.exe and the libraries built with it come from Debian's source packages
  ffmpeg $ffmpeg_version
  lame $lame_version
  x264 $x264_version
(apt-get source NAME=VERSION), built by Zandrel's scripts/build-windows-media.sh, which
applies the patch files in scripts/windows-media/ to FFmpeg.
EOF
# pkg-config put the staging folder into FFmpeg's own pkg-config files.
sed -i "s|$dest||g" "$stage"/lib/pkgconfig/*.pc
rm -f "$stage"/lib/*.la

mv "$stage" "$prefix"
say "built in $((SECONDS - started)) s: $prefix"
echo "$prefix"
