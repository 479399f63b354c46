#!/usr/bin/env bash
# Time and peak memory of every export next to the Text export's (the
# layout with the cheapest writer), on two reports: the orders report of the
# other export scripts (examples/orders_by_region.xml, 17 regions, about 40
# rows a page) and the grouped report (bench/grouped_report.xml: three
# groups, 28 rows a page, page and group bands on every page, running
# totals), and on request (BENCH_REPORTS=barcoded) the barcoded report
# (bench/barcoded_report.xml: the grouped report's lines, each with a Code
# 128 symbol, and a logo on every page). Each size and report runs in rounds; each round runs every format
# once, the order turned by one format from the round before, so that no
# format always runs first or right after the same one on a busy machine.
# Every run prints its wall time, its CPU time (user and system, every
# thread of it), peak resident memory and bytes of peak per row; after the
# rounds, per format, the medians of the times and the peak and the medians
# of the per-round ratios to that round's Text export. With
# two sizes or more, also each export's growth per row between the smallest
# and the largest size (median peaks: the part of the peak that grows with
# the rows, constants apart).
#
# usage: bench/export_memory_bench.sh [rows ...]     (default: 100000 1000000)
# environment: ZELVIEWER_BUILD (default build/release: a Release build),
# BENCH_OUT (default $ZELVIEWER_BUILD/export-memory-bench), BENCH_FORMATS
# (the --format names to run, spaces between; Text always runs too),
# BENCH_REPORTS ("orders grouped" by default; any of orders, grouped and
# barcoded), BENCH_ROUNDS
# (rounds per size and report, default 3; 1 runs each format once, Text
# first)
#
# With Image among the formats, also the picture export's floor: the same
# pages exported once as PNG (not timed), then encoded again as JPEG by Qt's
# picture writer alone (bench/image/ImageEncodeFloor, one round per round
# here); the medians print as Image / floor, by wall time and by processor
# time (user + system of the export against the writer's thread).
set -uo pipefail

bench_label_width=14
# shellcheck source=bench/export_bench_common.sh
. "$(dirname "$0")/export_bench_common.sh"
bench_start export-memory-bench "100000 1000000" "$@"
bench_host

read -ra formats <<<"${BENCH_FORMATS:-PDF Xlsx Excel Docx Ods Odt Odp Pptx Hwpml Hwp Rtf Html Image Zrf}"
read -ra reports <<<"${BENCH_REPORTS:-orders grouped}"
rounds=${BENCH_ROUNDS:-3}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
  echo "BENCH_ROUNDS must be a whole number from 1 up, not '$rounds'" >&2
  exit 2
fi
for report in "${reports[@]}"; do
  case "$report" in
  orders | grouped | barcoded) ;;
  *)
    echo "BENCH_REPORTS names 'orders', 'grouped' or 'barcoded', not '$report'" >&2
    exit 2
    ;;
  esac
done
# Text first, then the others, each once.
all=(Text)
for format in "${formats[@]}"; do
  [[ " ${all[*]} " == *" $format "* ]] || all+=("$format")
done

# The picture export writes a file a page, JPEG (its default) unless
# BENCH_IMAGE_EXTENSION names another (png, bmp, ...).
image_extension=${BENCH_IMAGE_EXTENSION:-jpg}
extension() {
  case "$1" in
  Text) echo txt ;; Excel) echo xls ;; Hwpml) echo hml ;; Hwp_Merge) echo hwp ;; Image) echo "$image_extension" ;; *) tr '[:upper:]' '[:lower:]' <<<"$1" ;;
  esac
}
# remove_output <out>: the export's file, an HTML page's picture folder and
# the picture export's page files (name_1.jpg, ...: too many for one rm).
remove_output() {
  local stem=${1%.*}
  rm -rf "$1" "$stem.files"
  find "$(dirname "$1")" -maxdepth 1 -name "$(basename "$stem")_*.${1##*.}" -delete
}

# report_data <report> <rows>: `csv`, `definition` and `dataset` of the
# report at that size (the CSV written now); prints the heading.
report_data() {
  csv="$work/$1-$2.csv"
  case "$1" in
  orders)
    make_orders_csv "$2" "$csv"
    definition="$root/examples/orders_by_region.xml" dataset=ORDERS
    ;;
  grouped)
    make_grouped_csv "$2" "$csv"
    definition="$root/bench/grouped_report.xml" dataset=LINES
    ;;
  barcoded)
    make_grouped_csv "$2" "$csv"
    definition="$root/bench/barcoded_report.xml" dataset=LINES
    ;;
  esac
  echo "== $1 report, $2 rows ($(du -k "$csv" | awk '{ print $1 }') KB of CSV)"
}

# The picture export's floor, when it runs.
floor_program=
if [[ " ${all[*]} " == *" Image "* ]]; then
  bench_build ImageEncodeFloor
  floor_program="$build/bench/image/ImageEncodeFloor"
fi
# One line per successful run: report, rows, round, format, seconds, KB,
# processor seconds.
runs="$work/runs.tsv"
: >"$runs"
# One line per floor: report, rows, pictures, wall and processor seconds.
floors="$work/floors.tsv"
: >"$floors"
# image_floor <report> <rows>: the floor of the picture export on the
# report's pages, from the CSV of that size.
image_floor() {
  local pages="$work/floor/$1-$2"
  rm -rf "$work/floor"
  mkdir -p "$work/floor"
  if ! "$host" --quiet --report "$definition" --set isLocalData=true \
    --set "datasource=$dataset#\"LRfile:$csv\"" --format Image --out "$pages.png" >"$work/run.log" 2>&1; then
    echo "  floor: the PNG pages failed (see $work/$1-$2-floor.log)"
    cp "$work/run.log" "$work/$1-$2-floor.log"
    return
  fi
  # xargs starts the floor more than once when the page list is longer
  # than one command line may be (some 2,800 pages here): each start prints
  # its own line, and the floor is their pages and times added up.
  local lines pictures wall processor
  if lines=$(find "$work/floor" -maxdepth 1 -name "$(basename "$pages")*.png" -print0 | sort -z |
    xargs -0 "$floor_program" -r "$rounds" "$image_extension" | tee "$work/floor.log" | grep '^floor '); then
    read -r pictures wall processor < <(awk '{ p += $2; w += $3; c += $4 } END { printf "%d %.3f %.3f\n", p, w, c }' <<<"$lines")
    printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$pictures" "$wall" "$processor" >>"$floors"
    printf '  %-*s %8.2f s %8.2f s processor (%s pages)\n' "$bench_label_width" "floor" "$wall" "$processor" \
      "$pictures"
  else
    echo "  floor failed (see $work/floor.log)"
  fi
  rm -rf "$work/floor"
}
for rows in "${sizes[@]}"; do
  for report in "${reports[@]}"; do
    report_data "$report" "$rows"
    for ((round = 0; round < rounds; ++round)); do
      [ "$rounds" -gt 1 ] && echo "-- round $((round + 1))"
      n=${#all[@]}
      for ((i = 0; i < n; ++i)); do
        format=${all[$(((i + round) % n))]}
        out="$work/$report-$rows.$(extension "$format")"
        remove_output "$out"
        stats="$work/time.txt"
        if /usr/bin/time -f "%e %M %U %S" -o "$stats" "$host" --quiet --report "$definition" \
          --set isLocalData=true --set "datasource=$dataset#\"LRfile:$csv\"" --format "$format" --out "$out" \
          >"$work/run.log" 2>&1; then
          read -r seconds kb user system <"$stats"
          cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
          printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$report" "$rows" "$round" "$format" "$seconds" "$kb" "$cpu" >>"$runs"
          awk -v f="$format" -v w="$bench_label_width" -v s="$seconds" -v c="$cpu" -v k="$kb" -v r="$rows" 'BEGIN {
            printf "  %-*s %8.2f s (CPU %6.2f s) %9.1f MB peak %8.0f B/row\n", w, f, s, c, k / 1024, k * 1024 / r }'
        else
          printf '  %-*s failed (see %s)\n' "$bench_label_width" "$format" "$work/$report-$rows-$format.log"
          cp "$work/run.log" "$work/$report-$rows-$format.log"
          tail -3 "$work/run.log" | sed 's/^/    /'
        fi
        remove_output "$out"
      done
    done
    [ -n "$floor_program" ] && image_floor "$report" "$rows"
    rm -f "$csv"
  done
done

# The medians per format, and the growth per row between sizes.
python3 - "$runs" "$floors" "$bench_label_width" "${all[@]}" <<'PY'
import statistics, sys
path, floor_path, width, order = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
runs = {}
for line in open(path, encoding='utf-8'):
    report, rows, rnd, fmt, seconds, kb, cpu = line.rstrip('\n').split('\t')
    runs.setdefault((report, int(rows)), {}).setdefault(int(rnd), {})[fmt] = (float(seconds), float(kb), float(cpu))
floors = {}
for line in open(floor_path, encoding='utf-8'):
    report, rows, pictures, wall, cpu = line.rstrip('\n').split('\t')
    floors[(report, int(rows))] = (int(pictures), float(wall), float(cpu))
peaks = {}
for (report, rows), by_round in runs.items():
    print('== %s report, %d rows: medians of %d round(s); ratios are medians of per-round ratios to Text'
          % (report, rows, len(by_round)))
    print('  %-*s %9s %9s %11s %9s %11s %10s %11s' % (width, 'format', 'time', 'CPU', 'peak', 'B/row', 'time/Text',
                                                      'CPU/Text', 'peak/Text'))
    for fmt in order:
        got = [r[fmt] for r in by_round.values() if fmt in r]
        if not got:
            print('  %-*s no run finished' % (width, fmt))
            continue
        seconds = statistics.median(s for s, _, _ in got)
        kb = statistics.median(k for _, k, _ in got)
        cpu = statistics.median(c for _, _, c in got)
        peaks[(report, fmt, rows)] = kb
        paired = [(r[fmt], r['Text']) for r in by_round.values() if fmt in r and 'Text' in r]
        if paired:
            ratio = lambda i: statistics.median(f[i] / t[i] if t[i] > 0 else float('nan') for f, t in paired)
            ratios = '%10.2fx %9.2fx %10.2fx' % (ratio(0), ratio(2), ratio(1))
        else:
            ratios = '%11s %10s %11s' % ('-', '-', '-')
        print('  %-*s %7.2f s %7.2f s %8.1f MB %9.0f %s' % (width, fmt, seconds, cpu, kb / 1024, kb * 1024 / rows,
                                                           ratios))
        if fmt == 'Image' and (report, rows) in floors:
            pictures, floor_wall, floor_cpu = floors[(report, rows)]
            print('  %-*s %7.2f s / %.2f s floor = %.2fx wall; %.2f s / %.2f s = %.2fx processor (%d pages)'
                  % (width, 'Image / floor', seconds, floor_wall, seconds / floor_wall, cpu, floor_cpu,
                     cpu / floor_cpu, pictures))
sizes = sorted({rows for (_, rows) in runs})
if len(sizes) > 1:
    print('== growth per row between the smallest and the largest size (median peaks)')
    for report in dict.fromkeys(r for (r, _) in runs):
        for fmt in order:
            have = sorted(rows for (r, f, rows) in peaks if r == report and f == fmt)
            if len(have) > 1:
                lo, hi = have[0], have[-1]
                growth = (peaks[(report, fmt, hi)] - peaks[(report, fmt, lo)]) * 1024 / (hi - lo)
                print('  %-*s %-*s %8.0f B/row' % (8, report, width, fmt, growth))
PY
