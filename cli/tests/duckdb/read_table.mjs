// Reads a table the command-line host wrote, with DuckDB's own readers, and
// prints what DuckDB made of it as one JSON object: each column's type and,
// for the estimate's columns, the sum and the number of infinite values.
//
//   node read_table.mjs FILE (csv|tsv|jsonl)
import { DuckDBInstance } from '@duckdb/node-api';

const [file, form] = process.argv.slice(2);
const quoted = `'${file.replaceAll("'", "''")}'`;
const source = form === 'jsonl' ? `read_json_auto(${quoted})`
  : `read_csv_auto(${quoted}, delim=${form === 'tsv' ? "'\\t'" : "','"}, header=true)`;

const instance = await DuckDBInstance.create(':memory:');
const connection = await instance.connect();
const described = await connection.runAndReadAll(`DESCRIBE SELECT * FROM ${source}`);
const types = Object.fromEntries(
  described.getRowObjects().map((row) => [row.column_name, row.column_type]));
const sums = {};
for (const column of ['income_dollars', 'tax_dollars', 'rate_percent']) {
  const result = await connection.runAndReadAll(
    `SELECT sum(${column}) FILTER (WHERE isfinite(${column})) AS total,
            count(*) FILTER (WHERE isinf(${column})) AS infinite FROM ${source}`);
  const [row] = result.getRowObjects();
  sums[column] = { total: Number(row.total), infinite: Number(row.infinite) };
}
console.log(JSON.stringify({ types, sums }));
