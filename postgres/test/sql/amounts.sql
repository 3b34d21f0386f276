-- tax_amount is tax_estimate's tax, widened to double precision exactly,
-- for every overload, over values around every bracket bound and the
-- values that are easy to get wrong.
SELECT count(*) AS values_checked,
       count(*) FILTER (WHERE tax_amount(t, n) IS DISTINCT FROM (tax_estimate(t, n)).tax::float8) AS numeric_differs,
       count(*) FILTER (WHERE tax_amount(t, d) IS DISTINCT FROM (tax_estimate(t, d)).tax::float8) AS float8_differs,
       count(*) FILTER (WHERE tax_amount(t, s) IS DISTINCT FROM (tax_estimate(t, s)).tax::float8) AS text_differs,
       count(*) FILTER (WHERE tax_amount(t::text, s) IS DISTINCT FROM tax_amount(t, s)
                          OR tax_amount(t::text, n) IS DISTINCT FROM tax_amount(t, n)
                          OR tax_amount(t::text, d) IS DISTINCT FROM tax_amount(t, d)) AS named_type_differs,
       count(*) FILTER (WHERE tax_amount(t, d) IS DISTINCT FROM tax_amount(t, d::text)) AS float8_not_its_text
FROM (SELECT t, bound + step AS n, (bound + step)::double precision AS d, (bound + step)::text AS s
      FROM generate_series(1, 4) AS t,
           unnest(ARRAY[0, 9950, 14200, 19900, 40525, 54200, 81050, 86350, 86375, 164900, 164925,
                        172750, 209400, 209425, 314150, 329850, 418850, 523600, 628300, 16777217]) AS bound,
           unnest(ARRAY[-1, -0.5, -0.01, 0, 0.001, 0.01, 0.02, 0.5, 0.99, 0.995, 1, 1.01]::numeric[]) AS step) AS v;

-- The amount holds the single-precision tax, not the double's product:
-- 0.1 x 9950.5 in single precision is 995.05 rounded to a float, and a text
-- of many digits reads as one float.
SELECT income, tax_amount(1, income) AS amount, tax_amount(1, income)::real::float8 = tax_amount(1, income) AS is_a_float,
       (tax_estimate(1, income)).tax AS estimate_tax
FROM (VALUES ('9950.5'), ('523600.02'), ('0.375'), ('16777217'), ('1e39'), ('-1e39'), ('-0'), ('1e-46'),
             ('75000 dollars'), (''), ('x')) AS cases (income)
ORDER BY income COLLATE "C";

-- A double precision income is its own value, as its text would read; the
-- words that a double's text can be hold no number and read as 0.
SELECT d::text AS income, tax_amount(1, d) AS amount, tax_amount(1, d) IS NOT DISTINCT FROM tax_amount(1, d::text) AS as_its_text
FROM (VALUES ('Infinity'::float8), ('-Infinity'), ('NaN'), ('-0'), ('5e-324'), ('1e300'),
             ('3.4028235677973366e38'), ('100000.00390625001'), ('9950.000000000002')) AS cases (d)
ORDER BY 2, 1;

-- A numeric income is its text output, whatever its scale.
SELECT left(n::text, 30) AS income, tax_amount(2, n) AS amount
FROM (VALUES (100000::numeric), (100000.000000000000000000001), ('NaN'), ('Infinity'), ('-Infinity'),
             (1e400), (-0.0001)) AS cases (n)
ORDER BY 2, 1;

-- Summed in double precision, the amounts add up as their values do: the
-- sum over real would round each partial sum to single precision.
SELECT sum(tax_amount(1, i::text)) AS amount_sum,
       sum((tax_estimate(1, i::text)).tax::float8) AS estimate_sum_float8,
       sum((tax_estimate(1, i::text)).tax) = sum(tax_amount(1, i::text)) AS real_sum_agrees
FROM generate_series(1, 100000) AS i;
