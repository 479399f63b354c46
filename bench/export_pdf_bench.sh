#!/usr/bin/env bash
# The command-line export of a grouped report of N orders (about 40 to a
# page) to PDF, next to its floor (the same pages written straight with
# libHaru: bench/haru_floor.c) and to LibreOffice converting the same CSV
# file to PDF. Also the page text, data text and PNG exports when the host
# lists those formats. Prints wall time and peak memory of each run.
#
# usage: bench/export_pdf_bench.sh [rows ...]     (default: 10000 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build with
# the benchmarks on), BENCH_OUT (default $ZELVIEWER_BUILD/export-bench)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${ZELVIEWER_BUILD:-$root/build/release}"
work="${BENCH_OUT:-$build/export-bench}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)

if [ ! -f "$build/build.ninja" ]; then
  echo "no build in $build; configure one first:" >&2
  echo "  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIEWER_TESTS=OFF" >&2
  exit 2
fi
cmake --build "$build" -j 3 --target ZelViewer4 ZelViewerX haru_floor >/dev/null || exit 1
host="$build/bin/ZelViewer4"
floor="$build/bench/haru_floor"
if [ ! -x /usr/bin/time ]; then
  echo "/usr/bin/time is missing (Debian package: time)" >&2
  exit 2
fi

mkdir -p "$work/cfg/ZelViewer"
work=$(cd "$work" && pwd)
# The control reads local data only from the folders its config file allows.
printf '@defaults\n%s\n' "$work" >"$work/cfg/ZelViewer/allowed-folders.conf"
chmod 600 "$work/cfg/ZelViewer/allowed-folders.conf"
export XDG_CONFIG_HOME="$work/cfg" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

formats=$("$host" --list-formats | awk '{ print $1 }')
has_format() { grep -qx "$1" <<<"$formats"; }
pdf_format=""
has_format PDF && pdf_format=PDF
# Pictures come from the "Image" format, PNG by the name of the output.
image_format=""
has_format Image && image_format=Image
[ -n "$pdf_format" ] || echo "PDF: not in ZelViewer4 --list-formats yet; the other runs go on"

# time_run <label> <output file> <command...>: one line of figures.
time_run() {
  local label=$1 output=$2
  shift 2
  local stats="$work/time.txt"
  if /usr/bin/time -f "%e %M" -o "$stats" "$@" >"$work/run.log" 2>&1; then
    read -r seconds kb <"$stats"
    local size="-"
    [ -e "$output" ] && size=$(du -k "$output" | awk '{ printf "%.1f MB", $1 / 1024 }')
    case "$output" in
      *.pdf) [ -e "$output" ] && command -v pdfinfo >/dev/null &&
        size="$size, $(pdfinfo "$output" 2>/dev/null | awk '/^Pages:/ { print $2 }') pages" ;;
    esac
    printf '  %-28s %8.2f s %9.1f MB peak   %s\n' "$label" "$seconds" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$size"
    echo "$seconds" >"$work/last-seconds"
  else
    printf '  %-28s failed (see %s)\n' "$label" "$work/run.log"
    tail -3 "$work/run.log" | sed 's/^/    /'
    echo "" >"$work/last-seconds"
  fi
}

# The host on the orders report with the CSV as its data.
export_run() {
  local label=$1 format=$2 out=$3 csv=$4
  rm -f "$out"
  time_run "$label" "$out" "$host" --quiet --report "$root/examples/orders_by_region.xml" \
    --set isLocalData=true --set "datasource=ORDERS#\"LRfile:$csv\"" --format "$format" --out "$out"
}

soffice_profile="file://$work/lo-profile"
if command -v soffice >/dev/null 2>&1; then
  # The first start makes the profile: not part of any figure.
  printf 'O1,a,b,c,1\n' >"$work/warm.csv"
  soffice -env:UserInstallation="$soffice_profile" --headless --convert-to pdf --outdir "$work/lo" \
    "$work/warm.csv" >/dev/null 2>&1
fi

for rows in "${sizes[@]}"; do
  csv="$work/orders-$rows.csv"
  # Orders over 17 Korean regions, rows only: the format the report reads.
  python3 - "$rows" "$csv" <<'EOF'
import random, sys
rows, path = int(sys.argv[1]), sys.argv[2]
regions = ['서울', '부산', '대구', '인천', '광주', '대전', '울산', '세종', '경기', '강원', '충북', '충남',
           '전북', '전남', '경북', '경남', '제주']
names = ['김철수', '이영희', '박민준', '최지우', '정서연', '강도윤', 'Hana Trading', 'Blue Harbor']
rng = random.Random(rows)
with open(path, 'w', encoding='utf-8') as f:
    for i in range(1, rows + 1):
        f.write('O%07d,%s,%s,2026-%02d-%02d,%d\n' % (i, rng.choice(regions), rng.choice(names),
                                                     1 + i % 12, 1 + i % 28, rng.randrange(1, 1000) * 1000))
EOF
  echo "== $rows rows ($(du -k "$csv" | awk '{ print $1 }') KB of CSV)"
  floor_seconds=""
  pdf_seconds=""
  if [ -n "$pdf_format" ]; then
    export_run "ZelViewer4 PDF" "$pdf_format" "$work/orders-$rows.pdf" "$csv"
    pdf_seconds=$(cat "$work/last-seconds")
  fi
  has_format Text && export_run "ZelViewer4 Text" Text "$work/orders-$rows.txt" "$csv"
  has_format Data && export_run "ZelViewer4 Data" Data "$work/orders-$rows.data.txt" "$csv"
  has_format CSV && export_run "ZelViewer4 CSV" CSV "$work/orders-$rows.export.csv" "$csv"
  if [ -n "$image_format" ]; then
    rm -f "$work"/orders-"$rows"_*.png
    export_run "ZelViewer4 Image (PNG pages)" "$image_format" "$work/orders-$rows.png" "$csv"
  fi
  time_run "libHaru floor (haru_floor)" "$work/floor-$rows.pdf" "$floor" "$csv" "$work/floor-$rows.pdf"
  floor_seconds=$(cat "$work/last-seconds")
  lo_seconds=""
  if command -v soffice >/dev/null 2>&1; then
    rm -rf "$work/lo"
    time_run "LibreOffice --convert-to pdf" "$work/lo/orders-$rows.pdf" soffice \
      -env:UserInstallation="$soffice_profile" --headless --convert-to pdf --outdir "$work/lo" "$csv"
    lo_seconds=$(cat "$work/last-seconds")
  else
    echo "  LibreOffice: not installed"
  fi
  if [ -n "$pdf_seconds" ] && [ -n "$floor_seconds" ]; then
    awk -v p="$pdf_seconds" -v f="$floor_seconds" -v l="$lo_seconds" 'BEGIN {
      printf "  PDF / floor: %.2fx (goal at most 1.5x)", p / (f > 0.005 ? f : 0.005)
      if (l != "") printf "; LibreOffice / PDF: %.1fx (goal at least 20x)", l / (p > 0.005 ? p : 0.005)
      printf "\n" }'
  fi
done
