-- Each account's balance at the end of every period of one fiscal year, every line added into
-- the account of the chosen level above it (or its own, when it is no deeper). The balance before
-- the year comes from the stored closings (pr_saldos_al_inicio) as one opening sum per account;
-- the year's movements are the periods' sums the database keeps as lines are written, per account
-- and period, and only those sums are carried up the accounts.
-- Each account of the level (or shallower without accounts below it) also gets a zero in every
-- period of the year, so that a period without movement carries the balance on. The running sum
-- per account gives the balances.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, ano VARCHAR(40) = :ano, nivel INTEGER = :nivel)
RETURNS (cuenta VARCHAR(40), nombre_de_la_cuenta VARCHAR(200), orden INTEGER, periodo VARCHAR(20), saldo NUMERIC(18,2))
AS
DECLARE c VARCHAR(40);
DECLARE o INTEGER;
DECLARE p VARCHAR(40);
DECLARE v NUMERIC(18,2);
DECLARE primero INTEGER;
DECLARE ultimo INTEGER;
BEGIN
  SELECT MIN(orden), MAX(orden) FROM v_periodos_ordenados WHERE idf_periodo_anual = :ano INTO primero, ultimo;
  FOR WITH RECURSIVE sube (id_cuenta, id_destino, final) AS (
        SELECT c.id_cuenta_contable, c.id_cuenta_contable, IIF(c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL, 1, 0)
        FROM cuentas_contables c WHERE c.idf_empresa = :empresa
        UNION ALL
        SELECT s.id_cuenta, p.id_cuenta_contable, IIF(p.nivel <= :nivel OR p.idf_cuenta_padre IS NULL, 1, 0)
        FROM sube s
        JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
        JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre
        WHERE s.final = 0)
      SELECT cu.cuenta, y.orden, y.id_periodo, y.monto
      FROM (SELECT x.id_destino, x.orden, MAX(x.id_periodo) AS id_periodo, CAST(SUM(x.monto) AS NUMERIC(18,2)) AS monto
            FROM (SELECT m.id_destino, l.orden, l.id_periodo, l.monto
                  FROM (SELECT i.idf_cuenta_contable AS id_cuenta, 0 AS orden, CAST(NULL AS VARCHAR(40)) AS id_periodo,
                               i.saldo AS monto
                        FROM pr_saldos_al_inicio(:empresa, :primero) i
                        UNION ALL
                        SELECT g.id_cuenta, g.orden, g.id_periodo, g.monto
                        FROM (SELECT w.idf_cuenta_contable AS id_cuenta, w.orden, w.idf_periodo_mensual AS id_periodo,
                                     SUM(w.debe) - SUM(w.haber) AS monto
                              FROM pr_movimientos_de_periodos(:empresa, :primero - 1, :ultimo) w
                              GROUP BY w.idf_cuenta_contable, w.orden, w.idf_periodo_mensual) g) l
                  JOIN sube m ON m.id_cuenta = l.id_cuenta AND m.final = 1
                  UNION ALL
                  SELECT m.id_destino, po.orden, po.id_periodo_mensual, 0
                  FROM sube m
                  JOIN cuentas_contables cz ON cz.id_cuenta_contable = m.id_cuenta
                  JOIN v_periodos_ordenados po ON po.idf_periodo_anual = :ano
                  WHERE m.final = 1 AND m.id_cuenta = m.id_destino
                    AND (cz.nivel >= :nivel OR NOT EXISTS (SELECT 1 FROM cuentas_contables h
                                                           WHERE h.idf_cuenta_padre = cz.id_cuenta_contable))
                  ROWS 2000000000) x
            GROUP BY x.id_destino, x.orden) y
      JOIN cuentas_contables cu ON cu.id_cuenta_contable = y.id_destino
      ORDER BY cu.cuenta, y.orden
      INTO c, o, p, v DO
  BEGIN
    IF (cuenta IS DISTINCT FROM c) THEN
    BEGIN
      cuenta = c;
      saldo = 0;
      SELECT nombre FROM cuentas_contables WHERE idf_empresa = :empresa AND cuenta = :c INTO nombre_de_la_cuenta;
    END
    saldo = saldo + v;
    IF (o > 0) THEN
    BEGIN
      orden = o;
      SELECT SUBSTRING(nombre FROM 1 FOR 3) || ' ' || (:o / 100) FROM periodos_mensuales WHERE id_periodo_mensual = :p
      INTO periodo;
      SUSPEND;
    END
  END
END
