-- The eighteen account types with their four-digit codes, in their order and wording; every
-- account and every account of the tax authority's chart moves to one of them, and the old
-- types go. The demo chart's subtrees get their precise types, found by number and name.
-- naturaleza and estado_financiero follow from the classification and can no longer disagree
-- with it.

INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0001', 'Cuentas por pagar', 2, 'A', 'B', 101);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0002', 'Cuentas por cobrar', 1, 'D', 'B', 102);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0003', 'Depreciación acumulada', 2, 'A', 'B', 103);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0004', 'Caja', 1, 'D', 'B', 104);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0005', 'Costo de ventas', 5, 'D', 'R', 105);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0006', 'Utilidades del período', 3, 'A', 'B', 106);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0007', 'Utilidades', 3, 'A', 'B', 107);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0008', 'Utilidades retenidas', 3, 'A', 'B', 108);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0009', 'Gastos', 6, 'D', 'R', 109);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0010', 'Activos fijos', 1, 'D', 'B', 110);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0011', 'Ingresos', 4, 'A', 'R', 111);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0012', 'Inventario', 1, 'D', 'B', 112);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0013', 'Deudas a largo plazo', 2, 'A', 'B', 113);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0014', 'Otros activos', 1, 'D', 'B', 114);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0015', 'Otros activos corrientes', 1, 'D', 'B', 115);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0016', 'Deudas a corto plazo', 2, 'A', 'B', 116);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0017', 'Otras deudores corrientes', 2, 'A', 'B', 117);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero, orden) VALUES ('0018', 'Patrimonio', 3, 'A', 'B', 118);

-- First by the old type: what it said of every account still holds.
UPDATE cuentas_contables SET idf_tipo_de_cuenta = CASE idf_tipo_de_cuenta
    WHEN 'ACTIVO' THEN '0014' WHEN 'ORDEN_D' THEN '0014'
    WHEN 'PASIVO' THEN '0016' WHEN 'ORDEN_A' THEN '0016'
    WHEN 'CAPITAL' THEN '0018' WHEN 'INGRESO' THEN '0011'
    WHEN 'COSTO' THEN '0005' WHEN 'GASTO' THEN '0009' END
WHERE idf_tipo_de_cuenta IN ('ACTIVO', 'ORDEN_D', 'PASIVO', 'ORDEN_A', 'CAPITAL', 'INGRESO', 'COSTO', 'GASTO');
UPDATE cuentas_puc SET idf_tipo_de_cuenta = CASE idf_tipo_de_cuenta
    WHEN 'ACTIVO' THEN '0014' WHEN 'ORDEN_D' THEN '0014'
    WHEN 'PASIVO' THEN '0016' WHEN 'ORDEN_A' THEN '0016'
    WHEN 'CAPITAL' THEN '0018' WHEN 'INGRESO' THEN '0011'
    WHEN 'COSTO' THEN '0005' WHEN 'GASTO' THEN '0009' END
WHERE idf_tipo_de_cuenta IN ('ACTIVO', 'ORDEN_D', 'PASIVO', 'ORDEN_A', 'CAPITAL', 'INGRESO', 'COSTO', 'GASTO');

-- Then the demo chart, subtree by subtree, the wider ones first: each subtree's root is known
-- by its number and name, and every account below it takes the root's type.
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE raiz VARCHAR(500);
    DECLARE cuenta VARCHAR(40);
    DECLARE nombre VARCHAR(200);
    DECLARE tipo VARCHAR(4);
    DECLARE resto VARCHAR(500);
    DECLARE id VARCHAR(40);
BEGIN
    resto = '1|ACTIVO|0015;1.2|Activo no corriente|0014;1.1.01|Efectivo y equivalentes de efectivo|0004;'
         || '1.1.02|Cuentas por cobrar|0002;1.1.03|Inventarios|0012;1.2.01|Propiedad, planta y equipo|0010;'
         || '1.2.02|Depreciaciones acumuladas|0003;2|PASIVO|0016;2.1.01|Proveedores|0001;'
         || '2.2|Pasivo no corriente|0013;3|CAPITAL|0018;3.1.03|Resultados|0007;'
         || '3.1.03.01.001|Utilidades acumuladas|0008;3.1.03.01.002|Utilidad del ejercicio|0006;'
         || '4|INGRESOS|0011;5|COSTOS|0005;6|GASTOS|0009;';
    WHILE (resto <> '') DO
    BEGIN
        raiz = SUBSTRING(resto FROM 1 FOR POSITION(';' IN resto) - 1);
        resto = SUBSTRING(resto FROM POSITION(';' IN resto) + 1);
        cuenta = SUBSTRING(raiz FROM 1 FOR POSITION('|' IN raiz) - 1);
        raiz = SUBSTRING(raiz FROM POSITION('|' IN raiz) + 1);
        nombre = SUBSTRING(raiz FROM 1 FOR POSITION('|' IN raiz) - 1);
        tipo = SUBSTRING(raiz FROM POSITION('|' IN raiz) + 1);
        FOR WITH RECURSIVE arbol AS (
                SELECT id_cuenta_contable FROM cuentas_contables WHERE cuenta = :cuenta AND nombre = :nombre
                UNION ALL
                SELECT h.id_cuenta_contable FROM cuentas_contables h JOIN arbol ON h.idf_cuenta_padre = arbol.id_cuenta_contable)
            SELECT id_cuenta_contable FROM arbol INTO :id
        DO
            UPDATE cuentas_contables SET idf_tipo_de_cuenta = :tipo WHERE id_cuenta_contable = :id;
    END
END^
SET TERM ; ^

DELETE FROM tipos_de_cuenta WHERE id_tipo_de_cuenta IN ('ACTIVO', 'ORDEN_D', 'PASIVO', 'ORDEN_A', 'CAPITAL', 'INGRESO', 'COSTO', 'GASTO');

-- The classification alone says on which side a balance stands and in which statement: the
-- two columns follow it on every write, whoever writes the row.
ALTER TABLE tipos_de_cuenta DROP orden;
ALTER TABLE tipos_de_cuenta ALTER COLUMN clasificacion SET NOT NULL;
ALTER TABLE tipos_de_cuenta ADD CONSTRAINT ck_tipos_clasificacion CHECK (clasificacion BETWEEN 1 AND 6);
SET TERM ^ ;
CREATE TRIGGER tr_tipos_de_cuenta_lados FOR tipos_de_cuenta BEFORE INSERT OR UPDATE AS
BEGIN
    NEW.naturaleza = IIF(NEW.clasificacion IN (1, 5, 6), 'D', 'A');
    NEW.estado_financiero = IIF(NEW.clasificacion >= 4, 'R', 'B');
END^
SET TERM ; ^

-- Every account with the type it has or inherits from its nearest typed ancestor, and whether
-- it is a result account (classification 4 and above), in one place for every report.
CREATE VIEW v_tipo_de_cuenta (id_cuenta_contable, idf_empresa, idf_tipo_de_cuenta, clasificacion, de_resultado) AS
WITH RECURSIVE arbol AS (
    SELECT id_cuenta_contable, idf_empresa, idf_tipo_de_cuenta FROM cuentas_contables WHERE idf_cuenta_padre IS NULL
    UNION ALL
    SELECT h.id_cuenta_contable, h.idf_empresa, COALESCE(h.idf_tipo_de_cuenta, arbol.idf_tipo_de_cuenta)
    FROM cuentas_contables h JOIN arbol ON h.idf_cuenta_padre = arbol.id_cuenta_contable)
SELECT a.id_cuenta_contable, a.idf_empresa, a.idf_tipo_de_cuenta, t.clasificacion,
       IIF(t.clasificacion >= 4, 'S', 'N')
FROM arbol a LEFT JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = a.idf_tipo_de_cuenta;
