-- Version 1.0.0 updated to the current version holds the same objects,
-- with the same flags, sources and comments, as a fresh install.
CREATE TEMP VIEW levorant_members AS
SELECT pg_describe_object(d.classid, d.objid, 0) AS object,
       (SELECT concat_ws(' ', p.prosrc, p.prorettype::regtype, p.provolatile, p.proisstrict, p.proparallel,
                         obj_description(p.oid, 'pg_proc'))
        FROM pg_proc p WHERE d.classid = 'pg_proc'::regclass AND p.oid = d.objid) AS function,
       (SELECT obj_description(t.oid, 'pg_type') || ' ' || string_agg(a.attname || ' ' || a.atttypid::regtype, ', ' ORDER BY a.attnum)
        FROM pg_type t JOIN pg_attribute a ON a.attrelid = t.typrelid AND a.attnum > 0
        WHERE d.classid = 'pg_type'::regclass AND t.oid = d.objid GROUP BY t.oid) AS type
FROM pg_depend d JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'levorant'
WHERE d.deptype = 'e';
CREATE TEMP TABLE fresh AS SELECT * FROM levorant_members;
SELECT extversion FROM pg_extension WHERE extname = 'levorant';

DROP EXTENSION levorant;
CREATE EXTENSION levorant VERSION '1.0.0';
SELECT count(*) AS objects_of_1_0_0 FROM levorant_members;
ALTER EXTENSION levorant UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'levorant';
SELECT count(*) AS objects FROM fresh;
(SELECT 'fresh only' AS "where", * FROM fresh EXCEPT SELECT 'fresh only', * FROM levorant_members)
UNION ALL
(SELECT 'updated only', * FROM levorant_members EXCEPT SELECT 'updated only', * FROM fresh);
SELECT tax_amount('joint', 100000) AS updated_amount;
