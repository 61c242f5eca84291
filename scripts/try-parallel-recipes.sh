#!/usr/bin/env bash
# Runs the README's two GNU parallel recipes for real, over ssh to this very machine, with a.rm
# beside a.rmvb (and for the shared folder, names that hold spaces, quotes and non-ASCII letters):
#   - the shared-folder form, where each output lands beside its source;
#   - the --trc form, where each file is copied over, converted and its output brought back.
# Installs the program (cmake --install build --prefix /usr/local), openssh-server, parallel and
# rsync, lets the current user log in to localhost with a key of its own, and checks that every
# source gave exactly one complete output. Run after scripts/build.sh, as root or with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt-packages.sh
install_missing_packages openssh-server openssh-client parallel rsync ffmpeg

as_root cmake --install build --prefix /usr/local >/dev/null

# A login to this machine with a key made for the purpose.
key="$HOME/.ssh/zandrel-recipes"
mkdir -p "$HOME/.ssh" && chmod 700 "$HOME/.ssh"
[ -f "$key" ] || ssh-keygen -q -t ed25519 -N '' -f "$key"
grep -qF "$(cat "$key.pub")" "$HOME/.ssh/authorized_keys" 2>/dev/null ||
  cat "$key.pub" >> "$HOME/.ssh/authorized_keys"
chmod 600 "$HOME/.ssh/authorized_keys"
as_root mkdir -p /run/sshd
pgrep -x sshd >/dev/null || as_root /usr/sbin/sshd
export PARALLEL_SSH="ssh -i $key -o StrictHostKeyChecking=accept-new -o BatchMode=yes"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "2/localhost" > machines.txt
archive="$work/archive"
mkdir -p "$archive/tricky \"names\"" "$archive/ünïcödé"
clip() {
  ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=size=160x120:rate=25:duration=$2" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$2" -ac 2 -c:v rv20 -c:a ac3 \
    -f rm "$1"
}
clip "$archive/a.rm" 2
clip "$archive/a.rmvb" 3
clip "$archive/tricky \"names\"/it's a clip.rm" 2
clip "$archive/ünïcödé/vidéo ß.rmvb" 3

duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
expect_output() {  # source, output, seconds
  [ -f "$2" ] || { echo "missing: $2 (from $1)"; exit 1; }
  awk -v d="$(duration "$2")" -v s="$3" 'BEGIN { exit !(d > s - 0.5 && d < s + 0.5) }' ||
    { echo "wrong length: $2"; exit 1; }
}

echo "The shared-folder form:"
find "$archive" -type f \( -iname '*.rm' -o -iname '*.rmvb' \) -print0 |
  ZANDREL_TOOL_CORES=1 parallel -0 --env ZANDREL_TOOL_CORES \
    --sshloginfile machines.txt --joblog convert.log \
    zandrel-convert -j 1 -f mp4 --json {} > record.jsonl
expect_output a.rm "$archive/a.mp4" 2
expect_output a.rmvb "$archive/a(1).mp4" 3
expect_output "it's a clip.rm" "$archive/tricky \"names\"/it's a clip.mp4" 2
expect_output "vidéo ß.rmvb" "$archive/ünïcödé/vidéo ß.mp4" 3
[ "$(grep -c '"status":"converted"' record.jsonl)" = 4 ] || { cat record.jsonl; exit 1; }
echo "  4 files converted, each output beside its source"

# Debian 12's parallel quotes a --return path built from {} twice when it holds a space, a quote
# or a non-ASCII letter, and rsync then finds no such file: this form is tried on plain names.
echo "The --trc form:"
find "$archive" -type f -name '*.mp4' -delete
cd "$work"
find archive -maxdepth 1 -type f \( -iname '*.rm' -o -iname '*.rmvb' \) |
  parallel --sshloginfile machines.txt --workdir ... --transferfile {} --return {}.out \
    --cleanup 'mkdir -p {}.out && zandrel-convert -j 1 -f mp4 -o {}.out {}'
expect_output a.rm "archive/a.rm.out/a.mp4" 2
expect_output a.rmvb "archive/a.rmvb.out/a.mp4" 3
echo "  2 files converted on the other end and brought back"
