#!/usr/bin/env bash
# The command-line export of a grouped report of N orders to DOCX, next to
# the same run to text (the layout with the cheapest writer: what the layout
# alone costs). Prints wall time, peak memory and file size of each run,
# the page count (from the package's app.xml), then the ratio.
#
# usage: bench/export_docx_bench.sh [rows ...]     (default: 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-docx-bench)
set -uo pipefail

bench_label_width=30
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-docx-bench 100000 "$@"
bench_host

for rows in "${sizes[@]}"; do
  bench_orders "$rows"
  export_run "ZelViewer4 Docx" Docx "$work/orders-$rows.docx" "$csv"
  docx_seconds=$(cat "$work/last-seconds")
  export_run "ZelViewer4 Text (layout)" Text "$work/orders-$rows.txt" "$csv"
  text_seconds=$(cat "$work/last-seconds")
  [ -e "$work/orders-$rows.docx" ] || continue
  pages=$(/usr/bin/python3 - "$work/orders-$rows.docx" <<'PY'
import re, sys, zipfile
app = zipfile.ZipFile(sys.argv[1]).read("docProps/app.xml").decode("utf-8-sig")
print(re.search(r"<Pages>(\d+)</Pages>", app).group(1))
PY
)
  if [ -n "$docx_seconds" ]; then
    awk -v d="$docx_seconds" -v t="$text_seconds" -v p="$pages" 'BEGIN {
      floor = 0.005
      printf "  pages: %d\n", p
      if (t != "") printf "  Docx / layout (Text): %.2fx\n", d / (t > floor ? t : floor) }'
  fi
done
