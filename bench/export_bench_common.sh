# shellcheck shell=bash
# Shared by the export benchmarks (bench/export_*_bench.sh), sourced first
# (a script may set `bench_label_width` before); sets `root`, the source
# tree. Keeps their set-up and run figures alike.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# bench_start <folder> <default sizes> [size...]: `build` is ZELVIEWER_BUILD
# (default build/release of the source tree: a Release build), `work` is
# BENCH_OUT (default <folder> in the build), `sizes` the sizes given, else
# the default ones (one word, spaces between).
bench_start() {
  local folder=$1 defaults=$2
  shift 2
  build="${ZELVIEWER_BUILD:-$root/build/release}"
  work="${BENCH_OUT:-$build/$folder}"
  sizes=("$@")
  [ ${#sizes[@]} -gt 0 ] || read -ra sizes <<<"$defaults"
}

# bench_host: builds the host ZelViewer4 (`host`), checks for /usr/bin/time
# and python3 (the data generators), and makes $work the folder the host
# may read data from (bench_allow_work).
bench_host() {
  bench_build ZelViewer4
  host="$build/bin/ZelViewer4"
  bench_need /usr/bin/time /usr/bin/python3
  bench_allow_work
}

# bench_build <target...>: builds the targets in $build, or says how to
# configure a build when there is none; exits on failure. With
# BENCH_NO_BUILD=1 the build is used as it is (a build of another tree,
# measured beside this one, is left untouched).
bench_build() {
  if [ "${BENCH_NO_BUILD:-0}" = 1 ]; then
    return 0
  fi
  if [ ! -f "$build/build.ninja" ]; then
    echo "no build in $build; configure one first:" >&2
    echo "  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIEWER_TESTS=OFF" >&2
    exit 2
  fi
  cmake --build "$build" -j 3 --target "$@" >/dev/null || exit 1
}

# bench_need <program...>: exits when one of the programs is missing.
bench_need() {
  local need
  for need in "$@"; do
    if [ ! -x "$need" ]; then
      echo "$need is missing (scripts/setup installs it)" >&2
      exit 2
    fi
  done
}

# bench_build_peer: builds the libxlsxwriter peer (bench/xls/xlsxwriter_peer.c)
# into $work; `peer` is its path, empty when libxlsxwriter-dev is missing.
bench_build_peer() {
  peer=""
  if cc -O2 -o "$work/xlsxwriter_peer" "$root/bench/xls/xlsxwriter_peer.c" -lxlsxwriter 2>"$work/peer-build.log"; then
    peer="$work/xlsxwriter_peer"
  else
    echo "libxlsxwriter peer: not built (Debian package libxlsxwriter-dev; see $work/peer-build.log)"
  fi
}

# bench_allow_work: makes $work (then an absolute path) the one folder the
# control may read local data from, through a config folder of its own.
bench_allow_work() {
  mkdir -p "$work/cfg/ZelViewer"
  work=$(cd "$work" && pwd)
  # The control reads local data only from the folders its config file allows.
  printf '@defaults\n%s\n' "$work" >"$work/cfg/ZelViewer/allowed-folders.conf"
  chmod 600 "$work/cfg/ZelViewer/allowed-folders.conf"
  export XDG_CONFIG_HOME="$work/cfg" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
}

# The width of the label column of time_run's lines.
bench_label_width=${bench_label_width:-28}

# time_run <label> <output file> <command...>: one line of figures; the
# seconds (empty on failure) go to $work/last-seconds. A PDF's size line
# adds its page count when pdfinfo is there.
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
    printf '  %-*s %8.2f s %9.1f MB peak   %s\n' "$bench_label_width" "$label" "$seconds" \
      "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$size"
    echo "$seconds" >"$work/last-seconds"
  else
    printf '  %-*s failed (see %s)\n' "$bench_label_width" "$label" "$work/run.log"
    tail -3 "$work/run.log" | sed 's/^/    /'
    echo "" >"$work/last-seconds"
  fi
}

# report_run <report> <data set> <label> <format> <output file> <csv>: one
# time_run line of the host ($host) on the report with the CSV as the data
# set's rows.
report_run() {
  local report=$1 dataset=$2 label=$3 format=$4 out=$5 csv=$6
  rm -f "$out"
  time_run "$label" "$out" "$host" --quiet --report "$report" \
    --set isLocalData=true --set "datasource=$dataset#\"LRfile:$csv\"" --format "$format" --out "$out"
}

# export_run <label> <format> <output file> <csv>: the host on the orders
# report with the CSV as its data.
export_run() {
  report_run "$root/examples/orders_by_region.xml" ORDERS "$@"
}

# make_orders_csv <rows> <csv>: orders over 17 Korean regions, rows only:
# the format the report reads; the same rows for the same count.
make_orders_csv() {
  python3 - "$1" "$2" <<'PY'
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
}

# make_grouped_csv <rows> <csv>: sales lines in three groups of about a
# third each, in group order (LINE_ID, GRP, ITEM, QTY, AMOUNT); the same
# rows for the same count.
make_grouped_csv() {
  python3 - "$1" "$2" <<'PY'
import random, sys
rows, path = int(sys.argv[1]), sys.argv[2]
groups = ['가전 Appliances', '식품 Foods', '의류 Clothing']
items = ['냉장고 양문형', '세탁기 드럼', '햅쌀 10kg', '사과 5kg', '겨울 외투', '운동화 Runner',
         'Rice cooker 6인용', '청바지 Slim']
rng = random.Random(rows)
with open(path, 'w', encoding='utf-8') as f:
    for i in range(rows):
        qty = rng.randrange(1, 20)
        f.write('L%07d,%s,%s,%d,%d\n' % (i + 1, groups[i * 3 // rows], rng.choice(items), qty,
                                         qty * rng.randrange(1, 500) * 100))
PY
}

# bench_orders <rows>: `csv` is $work/orders-<rows>.csv with that many
# orders (make_orders_csv); prints the size's heading.
bench_orders() {
  csv="$work/orders-$1.csv"
  make_orders_csv "$1" "$csv"
  echo "== $1 rows ($(du -k "$csv" | awk '{ print $1 }') KB of CSV)"
}

# sample_run <label> <format> <output file> <csv>: the host on the RTF
# sample report ($report) with the CSV as its item lines.
sample_run() {
  report_run "$report" T "$@"
}

# make_item_lines_csv <pages> <csv>: 30 item lines a page, the sample
# report's NAME and QTY columns.
make_item_lines_csv() {
  python3 - "$(($1 * 30))" "$2" <<'PY'
import sys
rows, path = int(sys.argv[1]), sys.argv[2]
with open(path, 'w', encoding='utf-8') as f:
    for i in range(1, rows + 1):
        f.write('품목 %d Item%d,%d\n' % (i, i, i * 3))
PY
}

# bench_item_lines <pages>: `csv` is $work/items-<pages>.csv with the item
# lines of that many pages (make_item_lines_csv); prints the size's heading.
bench_item_lines() {
  csv="$work/items-$1.csv"
  make_item_lines_csv "$1" "$csv"
  echo "== $1 pages ($(($1 * 30)) item lines)"
}
