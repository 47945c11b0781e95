-- The console's table lists filter on the names as the database keeps them (upper case, the
-- system's own with "$"), so the view gives them unchanged.
CREATE OR ALTER VIEW v_tablas (table_name, field_name, field_type, field_position) AS
SELECT TRIM(r.rdb$relation_name),
       TRIM(rf.rdb$field_name),
       CASE f.rdb$field_type
           WHEN 7 THEN IIF(f.rdb$field_scale < 0, 'NUMERIC(' || COALESCE(f.rdb$field_precision, 4) || ',' || (-f.rdb$field_scale) || ')', 'SMALLINT')
           WHEN 8 THEN IIF(f.rdb$field_scale < 0, 'NUMERIC(' || COALESCE(f.rdb$field_precision, 9) || ',' || (-f.rdb$field_scale) || ')', 'INTEGER')
           WHEN 16 THEN IIF(f.rdb$field_scale < 0, 'NUMERIC(' || COALESCE(f.rdb$field_precision, 18) || ',' || (-f.rdb$field_scale) || ')', 'BIGINT')
           WHEN 10 THEN 'FLOAT'
           WHEN 27 THEN 'DOUBLE PRECISION'
           WHEN 12 THEN 'DATE'
           WHEN 13 THEN 'TIME'
           WHEN 35 THEN 'TIMESTAMP'
           WHEN 14 THEN 'CHAR(' || COALESCE(f.rdb$character_length, f.rdb$field_length) || ')'
           WHEN 37 THEN 'VARCHAR(' || COALESCE(f.rdb$character_length, f.rdb$field_length) || ')'
           WHEN 261 THEN IIF(f.rdb$field_sub_type = 1, 'BLOB SUB_TYPE TEXT', 'BLOB')
           WHEN 23 THEN 'BOOLEAN'
           ELSE 'OTRO'
       END,
       rf.rdb$field_position + 1
FROM rdb$relations r
JOIN rdb$relation_fields rf ON rf.rdb$relation_name = r.rdb$relation_name
JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source
WHERE COALESCE(r.rdb$system_flag, 0) = 0;
