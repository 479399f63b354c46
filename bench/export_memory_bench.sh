#!/usr/bin/env bash
# Peak memory of every export of the grouped orders report next to the Text
# export's (the layout with the cheapest writer). For each size it prints
# each export's wall time, peak resident memory, bytes of peak per row and
# the ratio to the Text export's peak; with two sizes or more, also each
# export's growth per row between the smallest and the largest size (the
# part of the peak that grows with the rows, constants apart).
#
# usage: bench/export_memory_bench.sh [rows ...]     (default: 100000 1000000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-memory-bench), BENCH_FORMATS
# (the --format names to run, spaces between; Text is always run first)
set -uo pipefail

bench_label_width=14
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-memory-bench "100000 1000000" "$@"
bench_host

read -ra formats <<<"${BENCH_FORMATS:-PDF Xlsx Excel Docx Ods Odt Pptx Hwpml Hwp Rtf Html Image}"
# The picture export writes a file a page, JPEG (its default) here.
extension() {
  case "$1" in
  Text) echo txt ;; Excel) echo xls ;; Hwpml) echo hml ;; Hwp_Merge) echo hwp ;; Image) echo jpg ;; *) tr '[:upper:]' '[:lower:]' <<<"$1" ;;
  esac
}
# remove_output <out>: the export's file, an HTML page's picture folder and
# the picture export's page files (name_1.jpg, ...: too many for one rm).
remove_output() {
  local stem=${1%.*}
  rm -rf "$1" "$stem.files"
  find "$(dirname "$1")" -maxdepth 1 -name "$(basename "$stem")_*.${1##*.}" -delete
}

peaks="$work/peaks.tsv"
: >"$peaks"
for rows in "${sizes[@]}"; do
  bench_orders "$rows"
  text_kb=""
  for format in Text "${formats[@]}"; do
    [ "$format" = Text ] && [ -n "$text_kb" ] && continue
    out="$work/orders-$rows.$(extension "$format")"
    remove_output "$out"
    stats="$work/time.txt"
    if /usr/bin/time -f "%e %M" -o "$stats" "$host" --quiet --report "$root/examples/orders_by_region.xml" \
      --set isLocalData=true --set "datasource=ORDERS#\"LRfile:$csv\"" --format "$format" --out "$out" \
      >"$work/run.log" 2>&1; then
      read -r seconds kb <"$stats"
      [ "$format" = Text ] && text_kb=$kb
      printf '%s\t%s\t%s\n' "$format" "$rows" "$kb" >>"$peaks"
      awk -v f="$format" -v w="$bench_label_width" -v s="$seconds" -v k="$kb" -v t="$text_kb" -v r="$rows" 'BEGIN {
        printf "  %-*s %8.2f s %9.1f MB peak %8.0f B/row   %.2fx Text\n", w, f, s, k / 1024, k * 1024 / r, k / t }'
    else
      printf '  %-*s failed (see %s)\n' "$bench_label_width" "$format" "$work/run.log"
      tail -3 "$work/run.log" | sed 's/^/    /'
    fi
    remove_output "$out"
  done
  rm -f "$csv"
done

if [ ${#sizes[@]} -gt 1 ]; then
  echo "== growth per row between the smallest and the largest size"
  awk -F '\t' -v w="$bench_label_width" '
    { if (!($1 in lo) || $2 < lorows[$1]) { lo[$1] = $3; lorows[$1] = $2 }
      if (!($1 in hi) || $2 > hirows[$1]) { hi[$1] = $3; hirows[$1] = $2 }
      if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
    END { for (i = 1; i <= n; ++i) { f = order[i]
            if (hirows[f] > lorows[f])
              printf "  %-*s %8.0f B/row\n", w, f, (hi[f] - lo[f]) * 1024 / (hirows[f] - lorows[f]) } }' "$peaks"
fi
