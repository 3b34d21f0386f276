-- A character that is not ASCII ends the number, in every server encoding:
-- UTF8, LATIN1, EUC_JP and MULE_INTERNAL below, and SQL_ASCII, whose bytes
-- are read as UTF-8. The client sends UTF-8 where the server converts it.
SET client_encoding = 'UTF8';
SELECT getdatabaseencoding();
SELECT income, tax_calculator(1, income)
FROM (VALUES ('75000€'), ('€75000'), ('75 000'), ('7é5'), ('١٠٠'),
             -- beyond U+FFFF: a surrogate pair, whose low half is not '0'
             -- (U+10030 cut to 16 bits would be a digit)
             ('1𐀰5'),
             -- U+0130 and U+0135 cut to 8 bits would be '0' and '5'
             ('1İ5'), ('9ĵ')) AS cases (income)
ORDER BY income COLLATE "C";

CREATE DATABASE levorant_latin1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c levorant_latin1
SET client_encoding = 'UTF8';
CREATE EXTENSION levorant;
SELECT getdatabaseencoding();
SELECT income, convert_to(income, 'LATIN1') AS stored, tax_calculator(1, income), (tax_estimate(1, income)).income,
       tax_amount(1, income)
FROM (VALUES ('75000é'), ('é75000'), ('7é5'), ('9950½'), ('±5')) AS cases (income)
ORDER BY income COLLATE "C";
-- '€' is no LATIN1 character: the database cannot hold '75000€'.
SELECT tax_amount(1, '75000€');
-- A name in an error message is LATIN1's text, quoted.
SELECT tax_amount('séparé', '1');
\c contrib_regression
DROP DATABASE levorant_latin1;

-- EUC_JP: a digit that is not ASCII (the full-width digits) is no digit.
CREATE DATABASE levorant_euc_jp ENCODING 'EUC_JP' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c levorant_euc_jp
SET client_encoding = 'UTF8';
CREATE EXTENSION levorant;
SELECT income, convert_to(income, 'EUC_JP') AS stored, tax_calculator('single', income), tax_amount('single', income)
FROM (VALUES ('100000円'), ('7あ5'), ('１００'), ('5１'), ('￥100'), ('100 円')) AS cases (income)
ORDER BY income COLLATE "C";
\c contrib_regression
DROP DATABASE levorant_euc_jp;

-- MULE_INTERNAL has no conversion to or from UTF-8: the client sends
-- ASCII only, and makes the other characters from their bytes (0x81 0xE9
-- is LATIN1's 'é', 0x92 0xB0 0xA1 a JIS X 0208 character).
CREATE DATABASE levorant_mule ENCODING 'MULE_INTERNAL' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c levorant_mule
SET client_encoding = 'SQL_ASCII';
CREATE EXTENSION levorant;
SELECT getdatabaseencoding();
SELECT convert_to(income, 'MULE_INTERNAL') AS stored, tax_calculator(1, income), (tax_estimate(1, income)).*,
       tax_amount('joint', income)
FROM (VALUES ('75000'), (' 9950.5'), (convert_from('\x373581e935', 'MULE_INTERNAL')),
             (convert_from('\x81e93735303030', 'MULE_INTERNAL')), (convert_from('\x3792b0a135', 'MULE_INTERNAL'))) AS cases (income)
ORDER BY 1;
SELECT tax_amount('head', 100000::numeric) AS numeric, tax_amount('head', 100000::double precision) AS float8;
-- A name in an error message: with no conversion to UTF-8, each character
-- that is not ASCII shows as '?'.
SELECT tax_amount(convert_from('\x7381e97081e9', 'MULE_INTERNAL'), '1');
\c contrib_regression
DROP DATABASE levorant_mule;

-- A SQL_ASCII database holds bytes of no stated encoding: they are read as
-- UTF-8, and bytes that are not UTF-8 are an error, never read past.
CREATE DATABASE levorant_sql_ascii ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c levorant_sql_ascii
SET client_encoding = 'UTF8';
CREATE EXTENSION levorant;
SELECT tax_calculator(1, '75000é') AS utf8_bytes, tax_amount(1, '75000é') AS amount;
SELECT octet_length(E'75000\xf0') AS stored;
SELECT tax_calculator(1, E'75000\xf0') AS cut_sequence;
SELECT tax_calculator(1, E'75000\xe9') AS latin1_byte;
SELECT tax_amount(1, E'75000\xe9') AS latin1_byte;
SELECT (tax_estimate(1, E'\xe975000')).income AS latin1_byte_first;
-- A name in an error message: its bytes that are not UTF-8 are escapes.
SELECT tax_amount(E'single\xe9\xff', '1');
SELECT tax_amount('célibataire', '1');
\c contrib_regression
DROP DATABASE levorant_sql_ascii;

-- Every length of text up to past the short units, with and without a
-- character that is not ASCII at every place: the number is the ASCII text
-- before it, as its numeric reads (numeric_out's text takes another path).
SELECT count(*) AS texts_checked,
       count(*) FILTER (WHERE tax_amount(1, prefix || suffix) IS DISTINCT FROM
                              CASE WHEN prefix = '' THEN 0 ELSE tax_amount(1, prefix::numeric) END) AS differs
FROM (SELECT left(lpad('98765.4321', n, '0'), p) AS prefix, CASE WHEN p < n THEN 'é5' ELSE '' END AS suffix
      FROM generate_series(1, 140) AS n, generate_series(0, 140) AS p WHERE p <= n) AS texts;
