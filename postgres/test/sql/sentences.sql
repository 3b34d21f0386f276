-- The sentence and the amounts for incomes that are easy to get wrong: the
-- bracket bounds and their one-dollar gaps, single-precision rounding of
-- the text, ties between two cents, text around and after the number, and
-- values too large or too small for a float.
SELECT filing_type, income, tax_calculator(filing_type, income)
FROM (VALUES
  (1, '9950'), (1, '9950.5'), (1, '9951'),
  (2, '329850.01'), (2, '329850.99'),
  (1, '523600.01'), (1, '523600.02'),
  (3, '314150.5'), (4, '209400.99'),
  (1, '0.375'), (1, '9950.125'),
  (1, '   75000'), (1, '75000 dollars'), (1, '7.5e4'), (1, '50,000.00'),
  (1, '+-1'), (1, '0x10'), (1, 'infinity'), (1, ''),
  (1, '-0'), (1, '-1e30'), (1, '99999999999'),
  (1, '1e39'), (2, '1e-46'),
  (0, '100000'), (-2147483648, '1'), (5, 'anything')
) AS cases (filing_type, income)
ORDER BY filing_type, income COLLATE "C";

-- The estimate holds the amounts that the sentence shows, as float32.
SELECT income, (tax_estimate(1, income)).*
FROM (VALUES ('9950.5'), ('523600.02'), ('-0'), ('1e39'), ('0.1')) AS cases (income)
ORDER BY income COLLATE "C";

-- Long texts: a digit 900 places after a halfway value still decides, and
-- leading zeros are not digits that count.
SELECT tax_calculator(1, '16777217.000000001862645149230957031250' || repeat('0', 900)) AS halfway,
       tax_calculator(1, '16777217.000000001862645149230957031250' || repeat('0', 900) || '1') AS above;
SELECT tax_calculator(1, repeat('0', 100000) || '50000');
