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

bench_label_width=30
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-xls-bench "10000 100000" "$@"
bench_host

bench_build_peer

for rows in "${sizes[@]}"; do
  bench_orders "$rows"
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
