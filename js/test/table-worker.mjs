// A worker of threads.test.mjs: runs the shared table through its own
// import of the package a number of times and reports every wrong sentence.
import { parentPort, workerData } from 'node:worker_threads';

import { taxCalculator } from 'levorant';

import { readCases } from './cases.mjs';

const cases = readCases();
const wrong = [];
// Everyone starts at once.
Atomics.wait(workerData.start, 0, 0);
for (let pass = 0; pass < workerData.passes; ++pass) {
  // Each worker walks the table from its own place.
  for (let k = 0; k < cases.length; ++k) {
    const { line, filingType, income, sentence } = cases[(k + workerData.offset) % cases.length];
    const got = taxCalculator(filingType, income);
    if (got !== sentence) wrong.push({ line, got });
  }
}
parentPort.postMessage({ calls: workerData.passes * cases.length, wrong });
