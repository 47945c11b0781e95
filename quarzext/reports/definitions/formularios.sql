-- The forms book of a fiscal year, each period in order with one line per tax whose form the
-- period's forms document holds (date, number, amount, description, access and code), and a
-- period without any form says so.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, ano VARCHAR(40) = :ano)
RETURNS (orden INTEGER, periodo VARCHAR(200), impuesto VARCHAR(10), fecha DATE, numero VARCHAR(30), valor NUMERIC(18,2),
         descripcion VARCHAR(200), acceso VARCHAR(30), codigo VARCHAR(30), id_documento_contable VARCHAR(40))
AS
DECLARE id_periodo VARCHAR(40);
DECLARE hay SMALLINT;
DECLARE fila CHAR(8) CHARACTER SET OCTETS;
BEGIN
  FOR SELECT p.orden, p.nombre, p.id_periodo_mensual FROM v_periodos_ordenados p
      WHERE p.idf_empresa = :empresa AND p.idf_periodo_anual = :ano
      ORDER BY p.orden
      INTO orden, periodo, id_periodo DO
  BEGIN
    hay = 0;
    FOR SELECT d.id_documento_contable, CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS)
        FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa AND d.idf_periodo_mensual = :id_periodo AND t.formularios = 'S'
          AND d.estado_del_documento = 'A'
        ORDER BY d.secuencia_mes_fiscal, d.id_documento_contable
        INTO id_documento_contable, fila DO
    BEGIN
    impuesto = 'IVA';
    SELECT form_iva_fecha, form_iva_numero, form_iva_valor, form_iva_descr, form_iva_acc, form_iva_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    impuesto = 'ISR 1';
    SELECT form_isr1_fecha, form_isr1_numero, form_isr1_valor, form_isr1_descr, form_isr1_acc, form_isr1_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    impuesto = 'ISR 2';
    SELECT form_isr2_fecha, form_isr2_numero, form_isr2_valor, form_isr2_descr, form_isr2_acc, form_isr2_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    impuesto = 'ISR 3';
    SELECT form_isr3_fecha, form_isr3_numero, form_isr3_valor, form_isr3_descr, form_isr3_acc, form_isr3_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    impuesto = 'IDP';
    SELECT form_idp_fecha, form_idp_numero, form_idp_valor, form_idp_descr, form_idp_acc, form_idp_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    impuesto = 'IDL';
    SELECT form_idl_fecha, form_idl_numero, form_idl_valor, form_idl_descr, form_idl_acc, form_idl_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    impuesto = 'ISO';
    SELECT form_iso_fecha, form_iso_numero, form_iso_valor, form_iso_descr, form_iso_acc, form_iso_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    impuesto = 'IGSS';
    SELECT form_igss_fecha, form_igss_numero, form_igss_valor, form_igss_descr, form_igss_acc, form_igss_codigo
    FROM documentos_contables WHERE RDB$DB_KEY = :fila INTO fecha, numero, valor, descripcion, acceso, codigo;
    IF (fecha IS NOT NULL OR numero IS NOT NULL OR valor IS NOT NULL) THEN
    BEGIN
      hay = 1;
      SUSPEND;
    END
    END
    IF (hay = 0) THEN
    BEGIN
      impuesto = NULL; fecha = NULL; numero = NULL; valor = NULL; acceso = NULL; codigo = NULL;
      id_documento_contable = NULL;
      descripcion = 'Sin formularios';
      SUSPEND;
    END
  END
END
