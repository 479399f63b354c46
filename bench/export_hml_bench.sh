#!/usr/bin/env bash
# The command-line export of a report of N pages to HML (HWPML 2.x) and to
# HWP 3.0 ("Hwp", "Hwp_Merge"), with
# a picture (the page header's logo), a line with arrows, a rectangle, an
# ellipse and 29 item lines in tables on every page (the RTF sample report,
# tests/data/export/rtf/rtf_sample.xml, with a page tail band), next to the same run to text (the
# layout with the cheapest writer: what the layout alone costs); the line
# after their figures gives the ratio to it. The HWP export spools its
# pages to a temp file, so its peak should stay flat as the pages grow.
# Prints wall time, peak memory and file size of each run.
#
# usage: bench/export_hml_bench.sh [pages ...]     (default: 1000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-hml-bench)
set -uo pipefail

bench_label_width=30
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-hml-bench 1000 "$@"
bench_host

# The sample with a page tail band, so that its page header is the HML
# header (a root of fewer bands gets empty ones before its own).
report="$work/hml_sample.xml"
python3 - "$root/tests/data/export/rtf/rtf_sample.xml" "$report" <<'PY'
import sys
text = open(sys.argv[1], encoding='utf-8').read()
text = text.replace('<Band id="MP" title="Main" top="200" height="600">',
                    '<Band id="MP" title="Main" top="200" height="580">')
text = text.replace('rwidth="240" rheight="600"', 'rwidth="240" rheight="580"')
text = text.replace('    </Band>\n  </BC>',
                    '    </Band>\n    <Band id="PT" title="Page tail" top="780" height="22">\n'
                    '      <Item id="FOOT" type="TEXT" x1="0" y1="2" x2="200" y2="20" font="0" border="0">'
                    '<ItemValue>꼬리 Footer</ItemValue></Item>\n    </Band>\n  </BC>')
open(sys.argv[2], 'w', encoding='utf-8').write(text)
PY

for pages in "${sizes[@]}"; do
  bench_item_lines "$pages"
  sample_run "ZelViewer4 Hwpml" Hwpml "$work/sample-$pages.hml" "$csv"
  hml_seconds=$(cat "$work/last-seconds")
  if [ -e "$work/sample-$pages.hml" ]; then
    echo "  pictures: $(grep -o '<BINDATA ' "$work/sample-$pages.hml" | wc -l), tables: $(grep -o '<TABLE ' "$work/sample-$pages.hml" | wc -l)"
  fi
  sample_run "ZelViewer4 Text (layout)" Text "$work/sample-$pages.txt" "$csv"
  text_seconds=$(cat "$work/last-seconds")
  to_layout() { # <format> <seconds>
    [ -n "$2" ] && [ -n "$text_seconds" ] && awk -v f="$1" -v h="$2" -v t="$text_seconds" 'BEGIN {
      printf "  %s / layout (Text): %.2fx\n", f, h / (t > 0.005 ? t : 0.005) }'
  }
  to_layout Hwpml "$hml_seconds"
  for format in Hwp Hwp_Merge; do
    sample_run "ZelViewer4 $format" "$format" "$work/sample-$pages.$format.hwp" "$csv"
    to_layout "$format" "$(cat "$work/last-seconds")"
  done
done
