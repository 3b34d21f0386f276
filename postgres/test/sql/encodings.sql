-- Text reaches the library as UTF-16, converted from the database's
-- encoding: a character that is not ASCII ends the number, in a UTF8 and a
-- LATIN1 database alike. The client sends UTF-8 in both.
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
SELECT income, convert_to(income, 'LATIN1') AS stored, tax_calculator(1, income), (tax_estimate(1, income)).income
FROM (VALUES ('75000é'), ('é75000'), ('7é5'), ('9950½'), ('±5')) AS cases (income)
ORDER BY income COLLATE "C";
\c contrib_regression
DROP DATABASE levorant_latin1;

-- A SQL_ASCII database holds bytes of no stated encoding: they are read as
-- UTF-8, and bytes that are not UTF-8 are an error, never read past.
CREATE DATABASE levorant_sql_ascii ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c levorant_sql_ascii
SET client_encoding = 'UTF8';
CREATE EXTENSION levorant;
SELECT tax_calculator(1, '75000é') AS utf8_bytes;
SELECT octet_length(E'75000\xf0') AS stored;
SELECT tax_calculator(1, E'75000\xf0') AS cut_sequence;
SELECT tax_calculator(1, E'75000\xe9') AS latin1_byte;
\c contrib_regression
DROP DATABASE levorant_sql_ascii;
