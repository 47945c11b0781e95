#!/usr/bin/env bash
# Walks the program as a screen reader does, through the real accessibility bridge: signs in,
# opens the trial balance, opens and cancels a chooser of its form, accepts the form, reads the
# report's table and leaves by "Archivo › Salir" and "Sí", every press through the bridge.
# Needs xvfb, openbox, at-spi2-core and python3-pyatspi. Works in a folder of its own (the
# program's data and settings included): ./recorrido_con_el_lector.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../../build}" && pwd)
work=$(mktemp -d /tmp/recorrido-lector.XXXXXX)
export QZ_RECORRIDO_PROGRAMA=$build/app/quarzelo QZ_RECORRIDO_CARPETA=$work QZ_RECORRIDO_GUION=$here/recorrido_con_el_lector.py
echo "Carpeta del recorrido: $work" >&2
exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash -c '
  export HOME=$QZ_RECORRIDO_CARPETA XDG_DATA_HOME=$QZ_RECORRIDO_CARPETA/data XDG_CONFIG_HOME=$QZ_RECORRIDO_CARPETA/config
  export XDG_RUNTIME_DIR=$QZ_RECORRIDO_CARPETA/run
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
  openbox >/dev/null 2>&1 & wm=$!
  sleep 2
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$QZ_RECORRIDO_PROGRAMA" >"$QZ_RECORRIDO_CARPETA/programa.log" 2>&1 & app=$!
  /usr/bin/python3 "$QZ_RECORRIDO_GUION"; rc=$?
  for i in $(seq 1 30); do kill -0 $app 2>/dev/null || break; sleep 1; done
  if kill -0 $app 2>/dev/null; then echo "FALLA: el programa sigue abierto"; kill $app; rc=1
  else wait $app; code=$?; echo "El programa terminó con el código $code"; [ $code -eq 0 ] || rc=1; fi
  kill $wm $bus 2>/dev/null
  exit $rc'
