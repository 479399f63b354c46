#!/usr/bin/env bash
# The command-line export of a grouped report of N orders to XLS, next to
# the same run to text (the layout with the cheapest writer: what the layout
# alone costs) and next to libxlsxwriter writing the cells the export placed
# as XLSX (bench/xls/xlsxwriter_peer.c, fed by bench/xls/xls_cells_dump.py,
# which reads them back from the exported workbook: values, merged ranges,
# row heights, column widths, fonts and fills). Prints wall time, peak memory
# and file size of each run, then the ratios.
#
# usage: bench/export_xls_bench.sh [rows ...]     (default: 10000 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-xls-bench)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${ZELVIEWER_BUILD:-$root/build/release}"
work="${BENCH_OUT:-$build/export-xls-bench}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)

if [ ! -f "$build/build.ninja" ]; then
  echo "no build in $build; configure one first:" >&2
  echo "  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIEWER_TESTS=OFF" >&2
  exit 2
fi
cmake --build "$build" -j 3 --target ZelViewer4 >/dev/null || exit 1
host="$build/bin/ZelViewer4"
for need in /usr/bin/time /usr/bin/python3; do
  if [ ! -x "$need" ]; then
    echo "$need is missing (scripts/setup installs it)" >&2
    exit 2
  fi
done

mkdir -p "$work/cfg/ZelViewer"
work=$(cd "$work" && pwd)
# The control reads local data only from the folders its config file allows.
printf '@defaults\n%s\n' "$work" >"$work/cfg/ZelViewer/allowed-folders.conf"
chmod 600 "$work/cfg/ZelViewer/allowed-folders.conf"
export XDG_CONFIG_HOME="$work/cfg" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

peer=""
if cc -O2 -o "$work/xlsxwriter_peer" "$root/bench/xls/xlsxwriter_peer.c" -lxlsxwriter 2>"$work/peer-build.log"; then
  peer="$work/xlsxwriter_peer"
else
  echo "libxlsxwriter peer: not built (Debian package libxlsxwriter-dev; see $work/peer-build.log)"
fi

# time_run <label> <output file> <command...>: one line of figures.
time_run() {
  local label=$1 output=$2
  shift 2
  local stats="$work/time.txt"
  if /usr/bin/time -f "%e %M" -o "$stats" "$@" >"$work/run.log" 2>&1; then
    read -r seconds kb <"$stats"
    local size="-"
    [ -e "$output" ] && size=$(du -k "$output" | awk '{ printf "%.1f MB", $1 / 1024 }')
    printf '  %-30s %8.2f s %9.1f MB peak   %s\n' "$label" "$seconds" \
      "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$size"
    echo "$seconds" >"$work/last-seconds"
  else
    printf '  %-30s failed (see %s)\n' "$label" "$work/run.log"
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

for rows in "${sizes[@]}"; do
  csv="$work/orders-$rows.csv"
  # Orders over 17 Korean regions, rows only: the format the report reads
  # (the same data as export_pdf_bench.sh).
  python3 - "$rows" "$csv" <<'PY'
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
PY
  echo "== $rows rows ($(du -k "$csv" | awk '{ print $1 }') KB of CSV)"
  export_run "ZelViewer4 Excel (.xls)" Excel "$work/orders-$rows.xls" "$csv"
  xls_seconds=$(cat "$work/last-seconds")
  export_run "ZelViewer4 Text (layout)" Text "$work/orders-$rows.txt" "$csv"
  text_seconds=$(cat "$work/last-seconds")
  peer_seconds=""
  if [ -n "$peer" ] && [ -e "$work/orders-$rows.xls" ]; then
    # Not timed: reading the exported cells back for the peer.
    /usr/bin/python3 "$root/bench/xls/xls_cells_dump.py" "$work/orders-$rows.xls" "$work/cells-$rows.tsv" |
      sed 's/^/  cells placed: /'
    rm -f "$work/peer-$rows.xlsx"
    time_run "libxlsxwriter, same cells" "$work/peer-$rows.xlsx" "$peer" "$work/cells-$rows.tsv" \
      "$work/peer-$rows.xlsx"
    peer_seconds=$(cat "$work/last-seconds")
  fi
  if [ -n "$xls_seconds" ]; then
    awk -v x="$xls_seconds" -v t="$text_seconds" -v p="$peer_seconds" 'BEGIN {
      if (t != "") printf "  Excel / layout (Text): %.2fx", x / (t > 0.005 ? t : 0.005)
      if (p != "") printf "; Excel / (layout + libxlsxwriter): %.2fx", x / ((t + p) > 0.005 ? t + p : 0.005)
      printf "\n" }'
  fi
done
