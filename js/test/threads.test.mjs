// Calls from several worker threads at once, each with its own instance of
// the module, all with the right sentences.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { test } from 'node:test';
import { Worker } from 'node:worker_threads';

import { taxCalculator } from 'levorant';

import { readCases } from './cases.mjs';

test('eight workers and the main thread run the table at the same time', async () => {
  const start = new Int32Array(new SharedArrayBuffer(4));
  const workers = Array.from({ length: 8 }, (_, offset) =>
    new Worker(new URL('./table-worker.mjs', import.meta.url), {
      workerData: { start, passes: 20, offset: offset * 37 },
    }));
  const reports = workers.map((worker) => once(worker, 'message'));
  const online = workers.map((worker) => once(worker, 'online'));
  await Promise.all(online);
  Atomics.store(start, 0, 1);
  Atomics.notify(start, 0);

  for (const { filingType, income, sentence } of readCases()) {
    assert.equal(taxCalculator(filingType, income), sentence);
  }
  const results = await Promise.all(reports);
  for (const [{ calls, wrong }] of results) {
    assert.ok(calls > 0);
    assert.deepEqual(wrong, []);
  }
  await Promise.all(workers.map((worker) => worker.terminate()));
});
