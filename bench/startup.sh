#!/usr/bin/env bash
# Time from launch to a visible frame, for the program and for a plain Qt window (baseline),
# alternated in one run under one Xvfb. Prints each median and the ratio.
# Use: bench/startup.sh [build-dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${2:-9}
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display QUARZELO_DATA=$work/data QUARZELO_CONFIG=$work/config
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# Seconds until a window titled $1 is mapped.
time_to_window() {
  local title=$1; shift
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 &
  local pid=$!
  while ! xwininfo -root -tree 2>/dev/null | grep -q "\"$title"; do sleep 0.005; done
  end=$(date +%s.%N)
  kill -KILL "$pid" 2>/dev/null || true
  echo "$end - $start" | bc -l
}

# The first start creates the database; measure ordinary starts after it.
time_to_window "Quarzelo Contador" "$build/app/quarzelo" >/dev/null
prog=(); base=()
for _ in $(seq "$runs"); do
  prog+=("$(time_to_window "Quarzelo Contador" "$build/app/quarzelo")")
  base+=("$(time_to_window "Ventana simple" "$build/bench/bench_plain_window")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mp=$(median "${prog[@]}"); mb=$(median "${base[@]}")
printf 'start-up to visible frame: median %.3f s over %d runs\n' "$mp" "$runs"
printf 'plain Qt window (baseline): median %.3f s\n' "$mb"
printf 'ratio: %.2f\n' "$(echo "$mp / $mb" | bc -l)"
