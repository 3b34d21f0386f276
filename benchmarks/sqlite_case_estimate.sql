-- The estimate written by hand in plain SQL, as a query without the
-- extension would: a CASE over the income as a real, for the view
-- case_estimates(status, income, tax, rate_percent, unrounded_tax) over a
-- table incomes(status, income): the tax rounded to cents, as a sum of
-- taxes would be written, and the cheapest form, the product alone.
-- benchmarks/sqlite_speed.sh measures the extension against both,
-- docs/sql.md shows a row where it goes wrong, and the extension's tests
-- tie its bounds and rates to the library's.
CREATE TEMP VIEW case_estimates AS
SELECT status, income, round(income * rate, 2) AS tax, rate * 100 AS rate_percent,
  income * rate AS unrounded_tax
FROM (
  SELECT status, income,
    CASE status
      WHEN 1 THEN CASE WHEN income <= 9950 THEN 0.10 WHEN income <= 40525 THEN 0.12
        WHEN income <= 86375 THEN 0.22 WHEN income <= 164925 THEN 0.24
        WHEN income <= 209425 THEN 0.32 WHEN income <= 523600 THEN 0.35 ELSE 0.37 END
      WHEN 2 THEN CASE WHEN income <= 19900 THEN 0.10 WHEN income <= 81050 THEN 0.12
        WHEN income <= 172750 THEN 0.22 WHEN income <= 329850 THEN 0.24
        WHEN income <= 418850 THEN 0.32 WHEN income <= 628300 THEN 0.35 ELSE 0.37 END
      WHEN 3 THEN CASE WHEN income <= 9950 THEN 0.10 WHEN income <= 40525 THEN 0.12
        WHEN income <= 86375 THEN 0.22 WHEN income <= 164925 THEN 0.24
        WHEN income <= 209425 THEN 0.32 WHEN income <= 314150 THEN 0.35 ELSE 0.37 END
      WHEN 4 THEN CASE WHEN income <= 14200 THEN 0.10 WHEN income <= 54200 THEN 0.12
        WHEN income <= 86350 THEN 0.22 WHEN income <= 164900 THEN 0.24
        WHEN income <= 209400 THEN 0.32 WHEN income <= 523600 THEN 0.35 ELSE 0.37 END
    END AS rate
  FROM incomes
);
