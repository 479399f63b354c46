#!/usr/bin/env bash
# The command-line export of the grouped orders report of N orders to PPTX
# (one slide per page, each page's text cells as slide tables), next to the
# same run to text (the layout with the cheapest writer: what the layout
# alone costs). Prints wall time, peak memory and file size of each run, the
# slide count, the slides per second and the ratio.
#
# usage: bench/export_pptx_bench.sh [rows ...]     (default: 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-pptx-bench)
set -uo pipefail

bench_label_width=30
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-pptx-bench 100000 "$@"
bench_host

for rows in "${sizes[@]}"; do
  bench_orders "$rows"
  export_run "ZelViewer4 Pptx" Pptx "$work/orders-$rows.pptx" "$csv"
  pptx_seconds=$(cat "$work/last-seconds")
  export_run "ZelViewer4 Text (layout)" Text "$work/orders-$rows.txt" "$csv"
  text_seconds=$(cat "$work/last-seconds")
  [ -e "$work/orders-$rows.pptx" ] || continue
  slides=$(unzip -Z1 "$work/orders-$rows.pptx" | grep -c '^ppt/slides/slide[0-9]*\.xml$')
  echo "  slides: $slides"
  if [ -n "$pptx_seconds" ]; then
    awk -v x="$pptx_seconds" -v t="$text_seconds" -v s="$slides" 'BEGIN {
      floor = 0.005
      printf "  %.0f slides per second\n", s / (x > floor ? x : floor)
      if (t != "") printf "  Pptx / layout (Text): %.2fx\n", x / (t > floor ? t : floor) }'
  fi
done
