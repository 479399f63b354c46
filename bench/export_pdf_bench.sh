#!/usr/bin/env bash
# The command-line export of a grouped report of N orders (about 40 to a
# page) to PDF, next to its floor (the same pages written straight with
# libHaru: bench/haru_floor.c) and to LibreOffice converting the same CSV
# file to PDF. Also the page text, data text and PNG exports when the host
# lists those formats. Prints wall time and peak memory of each run, then
# the PDF export's time over the floor's and its peak memory over the Text
# export's.
#
# usage: bench/export_pdf_bench.sh [rows ...]     (default: 10000 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build with
# the benchmarks on), BENCH_OUT (default $ZELVIEWER_BUILD/export-bench)
set -uo pipefail

# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-bench "10000 100000" "$@"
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
if command -v soffice >/dev/null 2>&1; then
  # The first start makes the profile: not part of any figure.
  printf 'O1,a,b,c,1\n' >"$work/warm.csv"
  soffice -env:UserInstallation="$soffice_profile" --headless --convert-to pdf --outdir "$work/lo" \
    "$work/warm.csv" >/dev/null 2>&1
fi

for rows in "${sizes[@]}"; do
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
