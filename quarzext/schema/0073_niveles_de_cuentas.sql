-- The export to pivot tables shows each line's account with its level-1 and level-2 accounts.
-- It worked them out from the chart once per day of the range and looked the three accounts up
-- one at a time for every line. A report now fills this table once from the chart and reads one
-- row per line. It is private to the transaction that fills it, so a read-only report may write
-- it and stations never see each other's rows.
CREATE GLOBAL TEMPORARY TABLE niveles_de_cuentas (
    id_cuenta_contable d_llave NOT NULL PRIMARY KEY,
    cuenta VARCHAR(40),
    nombre d_nombre,
    cuenta_nivel_1 VARCHAR(40),
    nombre_nivel_1 d_nombre,
    cuenta_nivel_2 VARCHAR(40),
    nombre_nivel_2 d_nombre
) ON COMMIT DELETE ROWS;
