-- The levorant extension, version 1.1.0: the yearly US federal income tax
-- estimate (2021 brackets) of the Levorant library as SQL functions.

-- complain if script is sourced in psql, rather than via CREATE EXTENSION
\echo Use "CREATE EXTENSION levorant" to load this file. \quit

-- One estimate: the float32 amounts that tax_calculator's sentence shows.
CREATE TYPE levorant_estimate AS (
  income real,
  tax real,
  rate_percent real
);

COMMENT ON TYPE levorant_estimate IS
  'the income read from its text and rounded to single precision, the estimated tax, and the bracket rate in percent';

-- The filing type is 1 (single), 2 (married filing jointly), 3 (married
-- filing separately) or 4 (head of household), or one of the command line's
-- names for them in any case ('single', 'joint', 'married-jointly',
-- 'separate', 'married-separately', 'head', 'head-of-household'). The
-- income is the text as the user typed it, or a numeric or double
-- precision value, read as its text output.

CREATE FUNCTION tax_calculator(filing_type integer, income text) RETURNS text
  AS 'MODULE_PATHNAME', 'tax_calculator_integer_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_calculator(filing_type integer, income numeric) RETURNS text
  AS 'MODULE_PATHNAME', 'tax_calculator_integer_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_calculator(filing_type integer, income double precision) RETURNS text
  AS 'MODULE_PATHNAME', 'tax_calculator_integer_float8'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_calculator(filing_type text, income text) RETURNS text
  AS 'MODULE_PATHNAME', 'tax_calculator_text_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_calculator(filing_type text, income numeric) RETURNS text
  AS 'MODULE_PATHNAME', 'tax_calculator_text_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_calculator(filing_type text, income double precision) RETURNS text
  AS 'MODULE_PATHNAME', 'tax_calculator_text_float8'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION tax_estimate(filing_type integer, income text) RETURNS levorant_estimate
  AS 'MODULE_PATHNAME', 'tax_estimate_integer_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_estimate(filing_type integer, income numeric) RETURNS levorant_estimate
  AS 'MODULE_PATHNAME', 'tax_estimate_integer_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_estimate(filing_type integer, income double precision) RETURNS levorant_estimate
  AS 'MODULE_PATHNAME', 'tax_estimate_integer_float8'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_estimate(filing_type text, income text) RETURNS levorant_estimate
  AS 'MODULE_PATHNAME', 'tax_estimate_text_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_estimate(filing_type text, income numeric) RETURNS levorant_estimate
  AS 'MODULE_PATHNAME', 'tax_estimate_text_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_estimate(filing_type text, income double precision) RETURNS levorant_estimate
  AS 'MODULE_PATHNAME', 'tax_estimate_text_float8'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

COMMENT ON FUNCTION tax_calculator(integer, text) IS
  'the estimate as the library''s English sentence; a filing type other than 1 to 4 gives the sentence that says so';
COMMENT ON FUNCTION tax_estimate(integer, text) IS
  'the estimate as numbers (income, tax, rate_percent); a filing type other than 1 to 4 is an error';

-- The tax alone, as double precision: the single-precision tax that
-- tax_estimate's row holds, widened exactly, so that sum() and avg() add
-- up in double precision. The same overloads, NULLs and errors as
-- tax_estimate.
CREATE FUNCTION tax_amount(filing_type integer, income text) RETURNS double precision
  AS 'MODULE_PATHNAME', 'tax_amount_integer_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_amount(filing_type integer, income numeric) RETURNS double precision
  AS 'MODULE_PATHNAME', 'tax_amount_integer_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_amount(filing_type integer, income double precision) RETURNS double precision
  AS 'MODULE_PATHNAME', 'tax_amount_integer_float8'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_amount(filing_type text, income text) RETURNS double precision
  AS 'MODULE_PATHNAME', 'tax_amount_text_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_amount(filing_type text, income numeric) RETURNS double precision
  AS 'MODULE_PATHNAME', 'tax_amount_text_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION tax_amount(filing_type text, income double precision) RETURNS double precision
  AS 'MODULE_PATHNAME', 'tax_amount_text_float8'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

COMMENT ON FUNCTION tax_amount(integer, text) IS
  'the estimated tax as double precision, for sums; a filing type other than 1 to 4 is an error';
