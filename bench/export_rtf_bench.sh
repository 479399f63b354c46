#!/usr/bin/env bash
# The command-line export of a report of N pages to RTF, with a picture
# (the page header's logo), a line with arrows, a rectangle, an ellipse and
# 30 item lines in positioned tables on every page (the RTF sample report,
# tests/data/export/rtf/rtf_sample.xml), next to the same run to PDF and to
# text (the layout with the cheapest writer: what the layout alone costs).
# Prints wall time, peak memory and file size of each run, then the ratios.
#
# usage: bench/export_rtf_bench.sh [pages ...]     (default: 1000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-rtf-bench)
set -uo pipefail

bench_label_width=30
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-rtf-bench 1000 "$@"
bench_host
report="$root/tests/data/export/rtf/rtf_sample.xml"

for pages in "${sizes[@]}"; do
  bench_item_lines "$pages"
  sample_run "ZelViewer4 Rtf" Rtf "$work/sample-$pages.rtf" "$csv"
  rtf_seconds=$(cat "$work/last-seconds")
  if [ -e "$work/sample-$pages.rtf" ]; then
    echo "  pictures: $(grep -o '\\pngblip' "$work/sample-$pages.rtf" | wc -l), page breaks: $(grep -o '\\page' "$work/sample-$pages.rtf" | wc -l)"
  fi
  sample_run "ZelViewer4 PDF" PDF "$work/sample-$pages.pdf" "$csv"
  pdf_seconds=$(cat "$work/last-seconds")
  sample_run "ZelViewer4 Text (layout)" Text "$work/sample-$pages.txt" "$csv"
  text_seconds=$(cat "$work/last-seconds")
  if [ -n "$rtf_seconds" ]; then
    awk -v r="$rtf_seconds" -v p="$pdf_seconds" -v t="$text_seconds" 'BEGIN {
      if (t != "") printf "  Rtf / layout (Text): %.2fx", r / (t > 0.005 ? t : 0.005)
      if (p != "") printf "; Rtf / PDF: %.2fx", r / (p > 0.005 ? p : 0.005)
      printf "\n" }'
  fi
done
