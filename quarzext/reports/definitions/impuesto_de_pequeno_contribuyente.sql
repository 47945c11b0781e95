-- The columns of the small taxpayer's tax row of period el_pm (el_orden, el_periodo) on its
-- sales' sum suma, at its year's rate (tasa, declared by the including block).
      tasa = NULL;
      SELECT pa.tasa_pequeno_contribuyente FROM periodos_mensuales m
      JOIN periodos_anuales pa ON pa.id_periodo_anual = m.idf_periodo_anual
      WHERE m.id_periodo_mensual = :el_pm INTO tasa;
      orden = el_orden; periodo = el_periodo; clase_de_fila = 2;
      fecha = NULL; tipo = NULL; serie = NULL; numero = NULL; nit = NULL; id_documento_contable = NULL;
      nombre = 'Impuesto del periodo (' || TRIM(CAST(CAST(COALESCE(tasa, 5) AS NUMERIC(8,2)) AS VARCHAR(12))) || ' %)';
      total = 0;
      impuesto = CAST(ROUND(suma * COALESCE(tasa, 5) / 100, 2) AS NUMERIC(18,2));
