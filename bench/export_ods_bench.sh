#!/usr/bin/env bash
# The command-line export of a grouped report of N orders to ODS, next to
# LibreOffice headless converting the XLSX export of the same rows to ODS,
# and the same run to text (the layout with the cheapest writer: what the
# layout alone costs). Prints wall time and peak memory of each run, the
# export's CPU time (user + system), then the ratios.
#
# usage: bench/export_ods_bench.sh [rows ...]     (default: 10000 100000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-ods-bench)
set -uo pipefail

bench_label_width=34
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-ods-bench "10000 100000" "$@"
bench_host
soffice=$(command -v soffice || true)

if [ -n "$soffice" ]; then
  # A profile of its own, made by a first conversion that is not timed.
  profile="file://$work/lo-profile"
  printf 'a,b\n1,2\n' >"$work/warmup.csv"
  "$soffice" --headless --norestore "-env:UserInstallation=$profile" --convert-to ods --outdir "$work" \
    "$work/warmup.csv" >/dev/null 2>&1
fi

for rows in "${sizes[@]}"; do
  bench_orders "$rows"
  export_run "ZelViewer4 Text (layout)" Text "$work/orders-$rows.txt" "$csv"
  text_seconds=$(cat "$work/last-seconds")
  # One run timed for wall time, peak memory and CPU time (user + system).
  out="$work/orders-$rows.ods"
  rm -f "$out"
  ods_seconds=""
  ods_cpu=""
  if /usr/bin/time -f "%e %M %U %S" -o "$work/ods-time.txt" "$host" --quiet --report \
    "$root/examples/orders_by_region.xml" --set isLocalData=true --set "datasource=ORDERS#\"LRfile:$csv\"" \
    --format Ods --out "$out" >"$work/ods-run.log" 2>&1; then
    read -r ods_seconds kb user sys <"$work/ods-time.txt"
    ods_cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    printf '  %-*s %8.2f s %9.1f MB peak   %s\n' "$bench_label_width" "ZelViewer4 Ods" "$ods_seconds" \
      "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$(du -k "$out" | awk '{ printf "%.1f MB", $1 / 1024 }')"
  else
    printf '  %-*s failed (see %s)\n' "$bench_label_width" "ZelViewer4 Ods" "$work/ods-run.log"
    tail -3 "$work/ods-run.log" | sed 's/^/    /'
  fi
  export_run "ZelViewer4 Xlsx (LibreOffice input)" Xlsx "$work/orders-$rows.xlsx" "$csv"
  lo_seconds=""
  if [ -n "$soffice" ] && [ -e "$work/orders-$rows.xlsx" ]; then
    mkdir -p "$work/lo"
    rm -f "$work/lo/orders-$rows.ods"
    time_run "LibreOffice xlsx -> ods" "$work/lo/orders-$rows.ods" "$soffice" --headless --norestore \
      "-env:UserInstallation=$profile" --convert-to ods --outdir "$work/lo" "$work/orders-$rows.xlsx"
    lo_seconds=$(cat "$work/last-seconds")
  else
    echo "  LibreOffice: not installed"
  fi
  if [ -n "$ods_seconds" ]; then
    awk -v o="$ods_seconds" -v t="$text_seconds" -v l="$lo_seconds" -v c="$ods_cpu" 'BEGIN {
      floor = 0.005
      printf "  Ods: %.2f s", o
      if (c != "") printf ", CPU time %.2f s", c
      if (t != "") printf "; Ods / layout (Text): %.2fx", o / (t > floor ? t : floor)
      printf "\n"
      if (l != "") printf "  LibreOffice / Ods: %.1fx\n", l / (o > floor ? o : floor)
    }'
  fi
done
