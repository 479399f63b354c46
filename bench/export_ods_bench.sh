#!/usr/bin/env bash
# The command-line export of a grouped report of N orders to ODS, next to
# LibreOffice headless converting the XLSX export of the same rows to ODS.
# Prints wall time and peak memory of each run. The export waits 100 ms
# after every page, as the control always has: its time is also given
# without those pauses (the page count from the same run to PDF), and as
# the CPU time it used (user + system), which a busy machine, oversleeping
# each pause, does not inflate.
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
  export_run "ZelViewer4 PDF (page count)" PDF "$work/orders-$rows.pdf" "$csv"
  pages=$(pdfinfo "$work/orders-$rows.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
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
    awk -v o="$ods_seconds" -v p="${pages:-0}" -v l="$lo_seconds" -v c="$ods_cpu" 'BEGIN {
      pause = p * 0.1
      work = o - pause
      printf "  Ods: %d pages, %.1f s of them pauses; without them %.2f s", p, pause, work
      if (c != "") printf "; CPU time %.2f s", c
      printf "\n"
      if (l != "") {
        printf "  LibreOffice / Ods: %.1fx with the pauses, %.1fx without", l / o, l / (work > 0.005 ? work : 0.005)
        if (c != "") printf ", %.1fx to its CPU time", l / (c > 0.005 ? c : 0.005)
        printf "\n"
      }
    }'
  fi
done
