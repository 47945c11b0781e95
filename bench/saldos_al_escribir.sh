#!/usr/bin/env bash
# What the watch over the closed months' stored balances costs a save: documents of ten lines
# written into an open month of the demo books in one transaction, with the watch's two triggers
# active and, as the baseline, inactive, alternated round by round, each round on a fresh copy
# of the same database. Prints Firebird's own wall and CPU seconds of each write, their medians, the ratio
# and the load average. Run it again under `taskset -c 0,1` for two cores.
# Use: bench/saldos_al_escribir.sh [build-dir] [documents] [rounds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
documentos=${2:-2000}
rondas=${3:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/tests/qz_plantilla_de_prueba" "$work/datos" demo "$work/demo.fdb" 2>/dev/null
export FIREBIRD=$work/datos/firebird FIREBIRD_LOCK=$work/datos/firebird-lock

cat >"$work/escribir.sql" <<EOF
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE empresa VARCHAR(40);
    DECLARE periodo VARCHAR(40);
    DECLARE tipo VARCHAR(40);
    DECLARE fecha DATE;
    DECLARE c1 VARCHAR(40);
    DECLARE c2 VARCHAR(40);
    DECLARE d INTEGER = 0;
    DECLARE l INTEGER;
    DECLARE doc VARCHAR(40);
BEGIN
    SELECT FIRST 1 m.idf_empresa, m.id_periodo_mensual, m.mes FROM periodos_mensuales m
    JOIN v_periodos_ordenados o ON o.id_periodo_mensual = m.id_periodo_mensual
    WHERE m.periodo_abierto = 'S' ORDER BY o.orden DESC INTO :empresa, :periodo, :fecha;
    SELECT MIN(id_tipo_de_documento) FROM tipos_de_documento WHERE idf_empresa = :empresa INTO :tipo;
    SELECT MIN(c.id_cuenta_contable), MAX(c.id_cuenta_contable) FROM cuentas_contables c WHERE c.idf_empresa = :empresa
      AND NOT EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable) INTO :c1, :c2;
    WHILE (d < $documentos) DO BEGIN
        d = d + 1;
        doc = 'B' || d;
        INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, secuencia_mes_fiscal,
                                          idf_tipo_de_documento, fecha)
            VALUES (:doc, :empresa, :periodo, 900000 + :d, :tipo, :fecha);
        l = 0;
        WHILE (l < 10) DO BEGIN
            l = l + 1;
            INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, linea,
                                                idf_cuenta_contable, debe, haber)
                VALUES (:doc || '-' || :l, :doc, :empresa, :l, IIF(MOD(:l, 2) = 1, :c1, :c2),
                        IIF(MOD(:l, 2) = 1, 10, 0), IIF(MOD(:l, 2) = 1, 0, 10));
        END
    END
END^
SET TERM ; ^
EOF

# One write with the triggers in state $1: "wall cpu" in seconds.
ronda() {
  cp "$work/demo.fdb" "$work/ronda.fdb"
  printf 'ALTER TRIGGER tr_detalles_saldos_al_dia %s;\nALTER TRIGGER tr_documentos_saldos_al_dia %s;\nCOMMIT;\nSET STATS ON;\nINPUT %s;\nSET STATS OFF;\nCOMMIT;\n' \
    "$1" "$1" "$work/escribir.sql" | isql-fb -user SYSDBA "$work/ronda.fdb" 2>&1 |
    awk -F'= *' '/^Elapsed time/ {w=$2+0} /^Cpu/ {c=$2+0; print w, c; exit}'
}
mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

: >"$work/activos"; : >"$work/inactivos"
ronda ACTIVE >/dev/null # warm the cache
for r in $(seq "$rondas"); do
  ronda ACTIVE >>"$work/activos"
  ronda INACTIVE >>"$work/inactivos"
done
for v in activos inactivos; do
  printf '%-10s wall %s s  cpu %s s  (rounds: %s)\n' "$v" "$(cut -d' ' -f1 "$work/$v" | mediana)" \
    "$(cut -d' ' -f2 "$work/$v" | mediana)" "$(cut -d' ' -f1 "$work/$v" | tr '\n' ' ')"
done
echo "ratio (wall): $(echo "$(cut -d' ' -f1 "$work/activos" | mediana) / $(cut -d' ' -f1 "$work/inactivos" | mediana)" | bc -l | cut -c1-5)"
echo "lines per write: $((documentos * 10)); cores: $(nproc); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
