-- Each account's previous balance and its debits and credits per period, read from the periods'
-- sums the database keeps (pr_movimientos_de_periodos, one row per period, account and documents'
-- origin, added up per period); the balance before the first period comes from the stored closings
-- (pr_saldos_al_inicio), one sum per account with a balance before it. The names are read for the
-- few rows it gives.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               cuenta_final VARCHAR(40) = :cuenta_final)
RETURNS (clase_de_fila INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), orden INTEGER,
         id_periodo_mensual VARCHAR(40), periodo VARCHAR(100), debe NUMERIC(18,2), haber NUMERIC(18,2),
         monto NUMERIC(18,2))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE anterior NUMERIC(18,2);
DECLARE mostrado SMALLINT;        -- the account's previous balance is out
DECLARE c VARCHAR(40);
DECLARE o INTEGER;
DECLARE p VARCHAR(40);
DECLARE de NUMERIC(18,2);
DECLARE ha NUMERIC(18,2);
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  mostrado = 1;
  FOR SELECT cu.cuenta, s.orden, s.id_periodo, s.de, s.ha
      FROM (SELECT x.id_cuenta, x.orden, x.id_periodo, CAST(SUM(x.debe) AS NUMERIC(18,2)) de,
                   CAST(SUM(x.haber) AS NUMERIC(18,2)) ha
            FROM (SELECT i.idf_cuenta_contable id_cuenta, i.saldo debe, CAST(0 AS NUMERIC(18,2)) haber, 0 orden,
                         :periodo_inicio id_periodo
                  FROM pr_saldos_al_inicio(:empresa, MINVALUE(:desde, :hasta + 1)) i
                  UNION ALL
                  SELECT m.idf_cuenta_contable, m.debe, m.haber, m.orden, m.idf_periodo_mensual
                  FROM pr_movimientos_de_periodos(:empresa, :desde - 1, :hasta) m) x
            GROUP BY x.id_cuenta, x.orden, x.id_periodo) s
      JOIN cuentas_contables cu ON cu.id_cuenta_contable = s.id_cuenta
      WHERE (COALESCE(CAST(:cuenta_inicial AS VARCHAR(40)), '') = '' OR cu.cuenta >= :cuenta_inicial)
        AND (COALESCE(CAST(:cuenta_final AS VARCHAR(40)), '') = '' OR cu.cuenta <= :cuenta_final)
      ORDER BY cu.cuenta, s.orden
      INTO c, o, p, de, ha DO
  BEGIN
    IF (cuenta IS DISTINCT FROM c) THEN
    BEGIN
      -- an account with lines only before the range shows its balance alone
      IF (mostrado = 0) THEN
        SUSPEND;
      cuenta = c;
      SELECT nombre FROM cuentas_contables WHERE idf_empresa = :empresa AND cuenta = :c INTO nombre_cuenta;
      clase_de_fila = 0; orden = NULL; id_periodo_mensual = :periodo_inicio; periodo = 'Saldo anterior';
      debe = 0; haber = 0; monto = 0;
      mostrado = 0;
    END
    IF (o = 0) THEN
      monto = de - ha;
    ELSE
    BEGIN
      IF (mostrado = 0) THEN
        SUSPEND;
      mostrado = 1;
      clase_de_fila = 1; orden = o; id_periodo_mensual = p; debe = de; haber = ha; monto = de - ha;
      SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = :p INTO periodo;
      SUSPEND;
    END
  END
  IF (mostrado = 0) THEN
    SUSPEND;
END
