-- levorant_estimate changed after CREATE EXTENSION: tax_estimate raises an
-- error for every shape but its own, and never makes a row of another
-- shape. Each change is undone by the rollback.
\set VERBOSITY default
BEGIN;
ALTER TYPE levorant_estimate ADD ATTRIBUTE note text;
SELECT tax_estimate(1, '100000');
ROLLBACK;
BEGIN;
ALTER TYPE levorant_estimate ADD ATTRIBUTE extra integer;
SELECT (tax_estimate('single', 100000::numeric)).*;
ROLLBACK;
BEGIN;
ALTER TYPE levorant_estimate DROP ATTRIBUTE rate_percent;
SELECT tax_estimate(1, 100000::double precision);
ROLLBACK;
BEGIN;
ALTER TYPE levorant_estimate DROP ATTRIBUTE rate_percent, ADD ATTRIBUTE rate_percent real;
SELECT tax_estimate(1, '100000');
ROLLBACK;
BEGIN;
ALTER TYPE levorant_estimate ALTER ATTRIBUTE tax TYPE double precision;
SELECT tax_estimate(1, '100000');
ROLLBACK;
-- A renamed attribute is still three reals: the row is made, under the new
-- name.
BEGIN;
ALTER TYPE levorant_estimate RENAME ATTRIBUTE tax TO amount;
SELECT (tax_estimate(1, '100000')).amount;
ROLLBACK;
-- The type as it was works again in the same session, and tax_amount,
-- which makes no row, never minded.
SELECT (tax_estimate(1, '100000')).*;
BEGIN;
ALTER TYPE levorant_estimate ADD ATTRIBUTE note text;
SELECT tax_amount(1, '100000');
ROLLBACK;
