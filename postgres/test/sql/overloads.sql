-- The filing type as a name, in any case, and the income as numeric and as
-- double precision, read as their text output.
SELECT name, tax_calculator(name, '100000') = tax_calculator(number, '100000') AS same
FROM (VALUES
  ('1', 1), ('single', 1), ('SINGLE', 1),
  ('2', 2), ('joint', 2), ('Married-Jointly', 2),
  ('3', 3), ('separate', 3), ('MARRIED-SEPARATELY', 3),
  ('4', 4), ('head', 4), ('Head-Of-Household', 4)
) AS names (name, number)
ORDER BY number, name COLLATE "C";

-- Which overload a call takes, and what each reads.
SELECT tax_calculator(2, 100000) AS integer_literal,
       tax_calculator(2, 9950.5) AS numeric_literal,
       tax_calculator(2, '9950.5') AS text_literal;
SELECT tax_calculator(1, 523600.02::numeric) AS numeric,
       tax_calculator(1, 523600.02::double precision) AS double_precision,
       tax_calculator(1, 523600.02::real) AS real_widened;
SELECT (tax_estimate('joint', 100000.00::numeric)).*;
SELECT (tax_estimate('head', 1e300::double precision)).*;

-- Each numeric and double precision income reads as the text that ::text
-- gives (with the default extra_float_digits), over values around every
-- bracket bound.
SELECT count(*) AS values_checked,
       count(*) FILTER (WHERE tax_calculator(t, n) IS DISTINCT FROM tax_calculator(t, n::text)) AS numeric_differs,
       count(*) FILTER (WHERE tax_calculator(t, d) IS DISTINCT FROM tax_calculator(t, d::text)) AS float8_differs,
       count(*) FILTER (WHERE tax_estimate(t, n) IS DISTINCT FROM tax_estimate(t, n::text)) AS numeric_estimate_differs,
       count(*) FILTER (WHERE tax_estimate(t, d) IS DISTINCT FROM tax_estimate(t, d::text)) AS float8_estimate_differs
FROM (SELECT t, bound + step AS n, (bound + step)::double precision AS d
      FROM generate_series(1, 4) AS t,
           unnest(ARRAY[9950, 14200, 19900, 40525, 54200, 81050, 86350, 86375, 164900, 164925,
                        172750, 209400, 209425, 314150, 329850, 418850, 523600, 628300]) AS bound,
           unnest(ARRAY[-1, -0.5, -0.01, 0, 0.001, 0.01, 0.02, 0.5, 0.99, 0.995, 1, 1.01]::numeric[]) AS step) AS v;

-- The text of a double precision is its shortest form whatever the
-- session's extra_float_digits, which would round 123456.789 to 1e+05.
SET extra_float_digits = -15;
SELECT 123456.789::double precision::text AS session_text,
       tax_calculator(1, 123456.789::double precision) AS sentence;
RESET extra_float_digits;

-- Special values read as their text: 'Infinity' and 'NaN' are words, not
-- numbers, to the library.
SELECT tax_calculator(1, 'Infinity'::double precision) AS infinity,
       tax_calculator(1, 'NaN'::numeric) AS nan,
       tax_calculator(1, '-0'::double precision) AS minus_zero;
