-- The quadratic reconciliation of a fiscal year's periods, for the documents that move a bank
-- account's ledger account. Each of their other lines is a counterpart, classed by the
-- quadratic account of its ledger account or of its nearest parent that has one ("Sin cuenta
-- cuadrática" when none has); a document's net per quadratic account is an inflow when it
-- credits the counterparts and an outflow when it debits them, so that inflows less outflows
-- are what the bank accounts moved (the net of each line). The periods are read one after
-- another in their order, each sorting only its own lines.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, ano VARCHAR(40) = :ano)
RETURNS (orden INTEGER, periodo VARCHAR(200), tipo VARCHAR(20), fecha DATE, documento VARCHAR(60),
         cuenta_cuadratica VARCHAR(260), ingresos NUMERIC(18,2), egresos NUMERIC(18,2), neto NUMERIC(18,2),
         id_documento_contable VARCHAR(40))
AS
DECLARE uno VARCHAR(40);
DECLARE monto NUMERIC(18,2);
DECLARE codigo VARCHAR(10);
DECLARE actual VARCHAR(40);
BEGIN
  FOR SELECT pm.id_periodo_mensual, pa.ano * 100 + pm.correlativo, pm.nombre
      FROM periodos_mensuales pm
      JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
      WHERE pa.id_periodo_anual = :ano AND pa.idf_empresa = :empresa
      ORDER BY pa.ano * 100 + pm.correlativo, pm.id_periodo_mensual
      INTO uno, orden, periodo DO
  -- incluye: cuadratica_de_un_periodo.sql
END
