#!/usr/bin/env bash
# The command-line export of a grouped report of N orders to XLSX, next to
# the same run to text (the layout with the cheapest writer: what the layout
# alone costs) and next to libxlsxwriter writing the cells the export placed
# (bench/xls/xlsxwriter_peer.c, fed by bench/xlsx/xlsx_cells_dump.py, which
# reads them back from the exported workbook with openpyxl: values, number
# formats, merged ranges, row heights, column widths, fonts and fills).
# Prints wall time, peak memory and file size of each run, openpyxl's time
# to load our workbook, the cells per second of the export and of the peer,
# and the ratios.
#
# usage: bench/export_xlsx_bench.sh [rows ...]     (default: 10000 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-xlsx-bench)
set -uo pipefail

bench_label_width=30
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-xlsx-bench "10000 100000" "$@"
bench_host
if ! /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
  echo "openpyxl is missing (Debian package python3-openpyxl)" >&2
  exit 2
fi

bench_build_peer

for rows in "${sizes[@]}"; do
  bench_orders "$rows"
  export_run "ZelViewer4 Xlsx" Xlsx "$work/orders-$rows.xlsx" "$csv"
  xlsx_seconds=$(cat "$work/last-seconds")
  export_run "ZelViewer4 Text (layout)" Text "$work/orders-$rows.txt" "$csv"
  text_seconds=$(cat "$work/last-seconds")
  [ -e "$work/orders-$rows.xlsx" ] || continue
  # The dump also times openpyxl loading our workbook.
  summary=$(/usr/bin/python3 "$root/bench/xlsx/xlsx_cells_dump.py" "$work/orders-$rows.xlsx" "$work/cells-$rows.tsv")
  echo "  read back: $summary"
  cells=$(awk '{ print $3 }' <<<"$summary")
  peer_seconds=""
  if [ -n "$peer" ]; then
    rm -f "$work/peer-$rows.xlsx"
    time_run "libxlsxwriter, same cells" "$work/peer-$rows.xlsx" "$peer" "$work/cells-$rows.tsv" \
      "$work/peer-$rows.xlsx"
    peer_seconds=$(cat "$work/last-seconds")
  fi
  if [ -n "$xlsx_seconds" ]; then
    awk -v x="$xlsx_seconds" -v t="$text_seconds" -v p="$peer_seconds" -v c="$cells" 'BEGIN {
      floor = 0.005
      printf "  cells per second: export %.0f", c / (x > floor ? x : floor)
      if (t != "" && x - t > floor) printf " (its writer alone, export - layout: %.0f)", c / (x - t)
      if (p != "") printf "; libxlsxwriter %.0f", c / (p > floor ? p : floor)
      printf "\n"
      if (t != "") printf "  Xlsx / layout (Text): %.2fx", x / (t > floor ? t : floor)
      if (p != "") printf "; Xlsx / (layout + libxlsxwriter): %.2fx", x / ((t + p) > floor ? t + p : floor)
      printf "\n" }'
  fi
done
