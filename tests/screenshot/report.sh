#!/usr/bin/env bash
# Writes the report of a design whose dust a lab measured (the fly ash of
# sizeanalysis.sh), with an inlet loading and a limit, and renders each of
# its pages as a PNG (the first two are the pictures in docs/esp-batch.md).
#
# Usage: report.sh ESP-BATCH OUTDIR [DPI]
# Needs pdftoppm (poppler-utils).
set -euo pipefail
program="$1"
out="$2"
dpi="${3:-80}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/fly-ash.csv" <<'DATA'
Диаметр d;Проход D
мкм;%
0,5;0
1;0,8
2;5,9
3;13,2
5;31,8
7,5;49,1
10;64,2
15;79,3
20;88,6
30;95,0
60;100
DATA

cd "$work"
"$program" --size-analysis fly-ash.csv --field 300 --length 20 --kw 0.7496 --max-diameter 200 --step 0.05 \
    --inlet 12 --limit 50 --report report.pdf >/dev/null
rm -f "$out"/report-*.png
pdftoppm -r "$dpi" -png report.pdf "$out/report"
# pdftoppm numbers the pages by the width of the last: report-1.png, ... for fewer than ten.
ls "$out"/report-*.png
