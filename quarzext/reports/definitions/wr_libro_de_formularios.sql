-- One line per period and tax that has a form, in the periods' order and the taxes' order.
SELECT p.orden, p.nombre AS periodo, x.impuesto, x.fecha, x.numero, x.descripcion, x.valor, x.posicion
FROM (
        SELECT f.idf_periodo_mensual, CAST('IVA' AS VARCHAR(10)) AS impuesto, 1 AS posicion, f.form_iva_fecha AS fecha,
               f.form_iva_numero AS numero, f.form_iva_descr AS descripcion, f.form_iva_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_iva_numero IS NOT NULL
        UNION ALL
        SELECT f.idf_periodo_mensual, CAST('ISR 1' AS VARCHAR(10)) AS impuesto, 2 AS posicion, f.form_isr1_fecha AS fecha,
               f.form_isr1_numero AS numero, f.form_isr1_descr AS descripcion, f.form_isr1_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_isr1_numero IS NOT NULL
        UNION ALL
        SELECT f.idf_periodo_mensual, CAST('ISR 2' AS VARCHAR(10)) AS impuesto, 3 AS posicion, f.form_isr2_fecha AS fecha,
               f.form_isr2_numero AS numero, f.form_isr2_descr AS descripcion, f.form_isr2_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_isr2_numero IS NOT NULL
        UNION ALL
        SELECT f.idf_periodo_mensual, CAST('ISR 3' AS VARCHAR(10)) AS impuesto, 4 AS posicion, f.form_isr3_fecha AS fecha,
               f.form_isr3_numero AS numero, f.form_isr3_descr AS descripcion, f.form_isr3_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_isr3_numero IS NOT NULL
        UNION ALL
        SELECT f.idf_periodo_mensual, CAST('IDP' AS VARCHAR(10)) AS impuesto, 5 AS posicion, f.form_idp_fecha AS fecha,
               f.form_idp_numero AS numero, f.form_idp_descr AS descripcion, f.form_idp_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_idp_numero IS NOT NULL
        UNION ALL
        SELECT f.idf_periodo_mensual, CAST('IDL' AS VARCHAR(10)) AS impuesto, 6 AS posicion, f.form_idl_fecha AS fecha,
               f.form_idl_numero AS numero, f.form_idl_descr AS descripcion, f.form_idl_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_idl_numero IS NOT NULL
        UNION ALL
        SELECT f.idf_periodo_mensual, CAST('ISO' AS VARCHAR(10)) AS impuesto, 7 AS posicion, f.form_iso_fecha AS fecha,
               f.form_iso_numero AS numero, f.form_iso_descr AS descripcion, f.form_iso_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_iso_numero IS NOT NULL
        UNION ALL
        SELECT f.idf_periodo_mensual, CAST('IGSS' AS VARCHAR(10)) AS impuesto, 8 AS posicion, f.form_igss_fecha AS fecha,
               f.form_igss_numero AS numero, f.form_igss_descr AS descripcion, f.form_igss_valor AS valor
        FROM formularios_mensuales f WHERE f.idf_empresa = :empresa AND f.form_igss_numero IS NOT NULL
) x
JOIN v_periodos_ordenados p ON p.id_periodo_mensual = x.idf_periodo_mensual
WHERE p.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
ORDER BY p.orden, x.posicion, p.id_periodo_mensual
