# Sourced by the benchmarks: installs what they need, builds the program, makes the bench clip
# and gives the helpers they share. Leaves $program, $work (removed at exit) and $clip.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-deps.sh
source scripts/apt-packages.sh
install_missing_packages mencoder time
bash scripts/build.sh >/dev/null

program=build/program
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/clip.rmvb"
echo "Making a 60 s 640x360 RealMedia clip (RealVideo 2 + AC-3) ..."
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=640x360:rate=25:duration=60 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -ac 2 \
  -c:v rv20 -b:v 1000k -c:a ac3 -f rm "$clip"
cores=$(nproc)

load_now() { echo "$(cut -d' ' -f1-3 /proc/loadavg) (load average over 1, 5, 15 min, on $cores cores)"; }

# Runs the command with its output dropped and prints "WALL CPU PEAK": its wall time and the CPU
# time (user + system) of it and of every process it waited for, in seconds, and the peak memory
# of the largest of them in MiB.
measure() {
  local figures="$work/figures"
  /usr/bin/time -f '%e %U %S %M' -o "$figures" "$@" >/dev/null 2>&1 ||
    { echo "failed: $*" >&2; return 1; }
  awk '{ printf "%.2f %.2f %.0f", $1, $2 + $3, $4 / 1024 }' "$figures"
}

# The smaller of each figure of two "WALL CPU PEAK" lines (the first may be empty).
smallest() {
  [ -n "$1" ] || { echo "$2"; return; }
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= 3; i++) printf "%s%s", (i > 1 ? " " : ""), (x[i] + 0 < y[i] + 0 ? x[i] : y[i]) }'
}

field() { cut -d' ' -f"$2" <<<"$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The median of the numbers on standard input, one a line.
median_of() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# The median of each figure of the "WALL CPU PEAK" lines given, one a line.
medians() {
  local i out=()
  for i in 1 2 3; do out+=("$(cut -d' ' -f"$i" <<<"$1" | median_of)"); done
  echo "${out[*]}"
}
# Of two sets of "WALL CPU PEAK" lines taken in turn, the median of each figure's ratios, each
# line of the first over the line of the second beside it.
median_ratios() {
  local i out=()
  for i in 1 2 3; do
    out+=("$(paste -d' ' <(cut -d' ' -f"$i" <<<"$1") <(cut -d' ' -f"$i" <<<"$2") |
      awk '{ printf "%.4f\n", $1 / $2 }' | median_of)")
  done
  awk -v a="${out[0]}" -v b="${out[1]}" -v c="${out[2]}" 'BEGIN { printf "%.2f %.2f %.2f", a, b, c }'
}
