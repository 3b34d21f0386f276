-- Every function of the extension is immutable, strict and parallel safe.
SELECT p.oid::regprocedure AS function, p.provolatile, p.proisstrict, p.proparallel
FROM pg_proc p
JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e'
JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'levorant'
ORDER BY 1::text COLLATE "C";

-- SQL NULL in, NULL out, for either argument of every overload.
SELECT tax_calculator(NULL::integer, '1') IS NULL AS a, tax_calculator(1, NULL::text) IS NULL AS b,
       tax_calculator(1, NULL::numeric) IS NULL AS c, tax_calculator(1, NULL::double precision) IS NULL AS d,
       tax_calculator(NULL::text, '1') IS NULL AS e, tax_calculator('single', NULL::text) IS NULL AS f,
       tax_calculator('single', NULL::numeric) IS NULL AS g,
       tax_calculator('single', NULL::double precision) IS NULL AS h;
SELECT tax_estimate(NULL::integer, '1') IS NULL AS a, tax_estimate(1, NULL::text) IS NULL AS b,
       tax_estimate(1, NULL::numeric) IS NULL AS c, tax_estimate(1, NULL::double precision) IS NULL AS d,
       tax_estimate(NULL::text, '1') IS NULL AS e, tax_estimate('single', NULL::text) IS NULL AS f,
       tax_estimate('single', NULL::numeric) IS NULL AS g,
       tax_estimate('single', NULL::double precision) IS NULL AS h;
SELECT tax_amount(NULL::integer, '1') IS NULL AS a, tax_amount(1, NULL::text) IS NULL AS b,
       tax_amount(1, NULL::numeric) IS NULL AS c, tax_amount(1, NULL::double precision) IS NULL AS d,
       tax_amount(NULL::text, '1') IS NULL AS e, tax_amount('single', NULL::text) IS NULL AS f,
       tax_amount('single', NULL::numeric) IS NULL AS g,
       tax_amount('single', NULL::double precision) IS NULL AS h;
-- An invalid filing type with a NULL income is NULL, not an error.
SELECT tax_estimate(7, NULL::text) IS NULL AS strict_first,
       tax_amount(7, NULL::double precision) IS NULL AS amount_strict_first;

-- A filing type other than 1 to 4: the library's sentence from
-- tax_calculator, an error with SQLSTATE 22023 that names it from
-- tax_estimate and tax_amount; an unknown name is that error from all.
\set VERBOSITY default
SELECT tax_calculator(7, '100000');
SELECT tax_estimate(7, '100000');
SELECT tax_estimate(0, 100000);
SELECT tax_estimate(-1, 100000.5);
SELECT tax_calculator('married', '100000');
SELECT tax_estimate(' single', '100000');
SELECT tax_estimate('7', '100000');
SELECT tax_amount(7, '100000');
SELECT tax_amount(0, 100000);
SELECT tax_amount(2147483647, 1e300::double precision);
SELECT tax_estimate(5, 'NaN'::double precision);
SELECT tax_amount('Single ', 1);
-- The name is shown as the command line's reports show a text: quoted, its
-- controls and invisible characters escaped, and cut after 64 characters
-- with their count, however long it is.
SELECT tax_amount(E'sin\x1b[2Jgle\n"\\', 1);
SELECT tax_calculator(E'joint\u200b\u202e', '1');
SELECT tax_estimate('célibataire', 1);
SELECT tax_amount(repeat('é', 100) || 'x', 1);
SELECT tax_amount(repeat('single', 10000000), 1);
\set VERBOSITY sqlstate
SELECT tax_estimate(5, '1');
SELECT tax_calculator('', '1');
SELECT tax_amount(-2147483648, '1');
SELECT tax_amount('', 1::double precision);
\set VERBOSITY default
