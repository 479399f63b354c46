#!/usr/bin/env bash
# The command-line export of the grouped orders report of N orders to PPTX
# (one slide per page, each page's text cells as slide tables), next to the
# same run to text (the layout with the cheapest writer: what the layout
# alone costs). The export pauses 100 ms after every page, as the control
# always has, so that a host polling the progress sees each page: that pause
# is reported apart, and the export's time without it is compared with the
# layout. Prints wall time, peak memory and file size of each run, the slide
# count, then the figures without the pause and the ratio.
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
      pause = s * 0.1
      work = x - pause
      printf "  pause: %.2f s (%d pages x 100 ms); export without the pause: %.2f s, %.0f slides per second\n",
        pause, s, work, s / (work > floor ? work : floor)
      if (t != "") printf "  Pptx without the pause / layout (Text): %.2fx\n", work / (t > floor ? t : floor) }'
  fi
done
