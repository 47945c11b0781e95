#!/usr/bin/env bash
# The table of every report class against its goal in README.md: read on a generated year of
# 1,000,000 lines (or the books --base names; generated into it when the file does not exist;
# brought to the program's schema first, so pass a copy) and on the demo company, each between
# its markers. With --solo only those classes' rows are replaced, the others kept.
# Use: bench/tabla_de_reportes.sh [--base archivo.fdb] [--solo clase,...] [--rondas N] [--tope S]
#                                 [--sin-demo] [--build carpeta]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
opciones=()
demo=1
while [ $# -gt 0 ]; do
    case "$1" in
    --base) opciones+=(--base "$(realpath "$2")"); shift 2 ;;
    --solo | --rondas | --tope) opciones+=("$1" "$2"); shift 2 ;;
    --sin-demo) demo=0; shift ;;
    --build) build=$(realpath "$2"); shift 2 ;;
    *) echo "opción desconocida: $1" >&2; exit 2 ;;
    esac
done
bench=$build/bench/bench_sql_de_reportes
[ -x "$bench" ] || { echo "falta $bench: cmake -DQZ_BENCH=ON y ninja bench_sql_de_reportes" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
"$bench" --todas --readme "$top/README.md" "${opciones[@]}"
if [ "$demo" = 1 ]; then
    # The demo's own: no --base.
    demo_opciones=()
    for ((i = 0; i < ${#opciones[@]}; i += 2)); do
        [ "${opciones[i]}" = --base ] || demo_opciones+=("${opciones[i]}" "${opciones[i + 1]}")
    done
    "$bench" --todas --demo --readme "$top/README.md" "${demo_opciones[@]}"
fi
