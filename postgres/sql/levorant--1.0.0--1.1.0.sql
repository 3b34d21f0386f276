-- The levorant extension from version 1.0.0 to 1.1.0: tax_amount, the tax
-- as double precision.

-- complain if script is sourced in psql, rather than via ALTER EXTENSION
\echo Use "ALTER EXTENSION levorant UPDATE TO '1.1.0'" to load this file. \quit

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
