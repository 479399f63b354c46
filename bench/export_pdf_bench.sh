#!/usr/bin/env bash
# The command-line export of a grouped report of N orders (about 40 to a
# page) to PDF, next to its floor (the same pages written straight with
# libHaru: bench/haru_floor.c) and to LibreOffice converting the same CSV
# file to PDF. Also the page text, data text and PNG exports when the host
# lists those formats. Prints wall time and peak memory of each run, then
# the PDF export's time over the floor's and its peak memory over the Text
# export's.
#
# Then the grouped report (bench/grouped_report.xml: three groups, 28 lines
# a page, page and group bands on every page, running totals) at each size,
# in rounds: each round runs the PDF export, the Text export and the floor
# drawing the same pages (haru_floor --grouped), the order turned by one
# from the round before; after the rounds, the medians of each run and of
# the per-round ratios of the PDF export to the floor and to Text.
#
# usage: bench/export_pdf_bench.sh [rows ...]     (default: 10000 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build with
# the benchmarks on), BENCH_OUT (default $ZELVIEWER_BUILD/export-bench),
# BENCH_REPORTS ("orders grouped" by default, or one of them), BENCH_ROUNDS
# (rounds of the grouped report per size, default 3), BENCH_PIN (a CPU list
# for taskset, e.g. 7,8: every timed run of the grouped report is pinned
# to it)
set -uo pipefail

# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-bench "10000 100000" "$@"
read -ra reports <<<"${BENCH_REPORTS:-orders grouped}"
rounds=${BENCH_ROUNDS:-3}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
  echo "BENCH_ROUNDS must be a whole number from 1 up, not '$rounds'" >&2
  exit 2
fi
run_orders=0 run_grouped=0
for report in "${reports[@]}"; do
  case "$report" in
  orders) run_orders=1 ;;
  grouped) run_grouped=1 ;;
  *)
    echo "BENCH_REPORTS names 'orders' or 'grouped', not '$report'" >&2
    exit 2
    ;;
  esac
done
pin=()
[ -n "${BENCH_PIN:-}" ] && pin=(taskset -c "$BENCH_PIN")
bench_host
bench_build ZelViewerX haru_floor
floor="$build/bench/haru_floor"

formats=$("$host" --list-formats | awk '{ print $1 }')
has_format() { grep -qx "$1" <<<"$formats"; }
pdf_format=""
has_format PDF && pdf_format=PDF
# Pictures come from the "Image" format, PNG by the name of the output.
image_format=""
has_format Image && image_format=Image
[ -n "$pdf_format" ] || echo "PDF: not in ZelViewer4 --list-formats yet; the other runs go on"

soffice_profile="file://$work/lo-profile"
if [ "$run_orders" = 1 ] && command -v soffice >/dev/null 2>&1; then
  # The first start makes the profile: not part of any figure.
  printf 'O1,a,b,c,1\n' >"$work/warm.csv"
  soffice -env:UserInstallation="$soffice_profile" --headless --convert-to pdf --outdir "$work/lo" \
    "$work/warm.csv" >/dev/null 2>&1
fi

for rows in "${sizes[@]}"; do
  [ "$run_orders" = 1 ] || break
  bench_orders "$rows"
  floor_seconds=""
  pdf_seconds=""
  pdf_kb=""
  text_kb=""
  if [ -n "$pdf_format" ]; then
    export_run "ZelViewer4 PDF" "$pdf_format" "$work/orders-$rows.pdf" "$csv"
    pdf_seconds=$(cat "$work/last-seconds")
    [ -n "$pdf_seconds" ] && pdf_kb=$(awk '{ print $2 }' "$work/time.txt")
  fi
  if has_format Text; then
    export_run "ZelViewer4 Text" Text "$work/orders-$rows.txt" "$csv"
    [ -n "$(cat "$work/last-seconds")" ] && text_kb=$(awk '{ print $2 }' "$work/time.txt")
  fi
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
    # A million rows may take twice the floor: the engine's own layout of
    # every row then weighs more than at a hundred thousand.
    goal=1.5
    [ "$rows" -ge 1000000 ] && goal=2
    awk -v p="$pdf_seconds" -v f="$floor_seconds" -v l="$lo_seconds" -v g="$goal" 'BEGIN {
      printf "  PDF / floor: %.2fx (goal at most %sx)", p / (f > 0.005 ? f : 0.005), g
      if (l != "") printf "; LibreOffice / PDF: %.1fx (goal at least 20x)", l / (p > 0.005 ? p : 0.005)
      printf "\n" }'
  fi
  if [ -n "$pdf_kb" ] && [ -n "$text_kb" ]; then
    awk -v p="$pdf_kb" -v t="$text_kb" 'BEGIN {
      printf "  PDF peak / Text peak: %.2fx (goal at most 1.25x)\n", p / (t > 0 ? t : 1) }'
  fi
done

# grouped_run <round> <what> <rows>: one timed run of the grouped report
# (PDF, Text or floor) on $csv; appends its seconds to $grouped_runs.
grouped_run() {
  local round=$1 what=$2 rows=$3 out seconds
  case "$what" in
  PDF | Text)
    out="$work/grouped-$rows.pdf"
    [ "$what" = Text ] && out="$work/grouped-$rows.txt"
    rm -f "$out"
    time_run "ZelViewer4 $what" "$out" "${pin[@]}" "$host" --quiet --report "$root/bench/grouped_report.xml" \
      --set isLocalData=true --set "datasource=LINES#\"LRfile:$csv\"" --format "$what" --out "$out"
    ;;
  floor)
    out="$work/grouped-floor-$rows.pdf"
    time_run "libHaru floor (--grouped)" "$out" "${pin[@]}" "$floor" --grouped "$csv" "$out"
    ;;
  esac
  seconds=$(cat "$work/last-seconds")
  [ -n "$seconds" ] && printf '%s\t%s\t%s\t%s\n' "$rows" "$round" "$what" "$seconds" >>"$grouped_runs"
}

if [ "$run_grouped" = 1 ] && [ -n "$pdf_format" ]; then
  grouped_runs="$work/grouped-runs.tsv"
  : >"$grouped_runs"
  runs=(PDF Text floor)
  for rows in "${sizes[@]}"; do
    csv="$work/grouped-$rows.csv"
    make_grouped_csv "$rows" "$csv"
    echo "== grouped report, $rows rows ($(du -k "$csv" | awk '{ print $1 }') KB of CSV)"
    for ((round = 0; round < rounds; ++round)); do
      [ "$rounds" -gt 1 ] && echo "-- round $((round + 1))"
      for ((i = 0; i < ${#runs[@]}; ++i)); do
        grouped_run "$round" "${runs[$(((i + round) % ${#runs[@]}))]}" "$rows"
      done
    done
    rm -f "$csv" "$work/grouped-$rows.pdf" "$work/grouped-$rows.txt" "$work/grouped-floor-$rows.pdf"
  done
  # The medians, and the medians of the per-round ratios: a million rows
  # may take 1.5 times the floor, fewer rows 1.2 times.
  python3 - "$grouped_runs" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1], encoding='utf-8'):
    rows, rnd, what, seconds = line.rstrip('\n').split('\t')
    runs.setdefault(int(rows), {}).setdefault(int(rnd), {})[what] = float(seconds)
for rows, by_round in sorted(runs.items()):
    print('== grouped report, %d rows: medians of %d round(s)' % (rows, len(by_round)))
    for what in ('PDF', 'Text', 'floor'):
        got = [r[what] for r in by_round.values() if what in r]
        if got:
            print('  %-6s %7.2f s' % (what, statistics.median(got)))
    goal = 1.5 if rows >= 1000000 else 1.2
    for other, limit in (('floor', goal), ('Text', 3)):
        paired = [r['PDF'] / max(r[other], 0.005) for r in by_round.values() if 'PDF' in r and other in r]
        if paired:
            print('  PDF / %s: %.2fx (goal at most %sx)' % (other, statistics.median(paired), limit))
PY
fi
