// The bound across runs: how a stored entry is restored, and a page that goes on
// without storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';
import { storageFull, storageUnavailable } from './support/hosts.js';
import {
  boundLabel, click, drag, labelVisible, queueRandom, restart, shownNumber, storedBound,
} from './support/page.js';

const browser = useBrowser();

const drawn = 4_000_000_003;

test('the stored entry gives the bound of the label and of the first number', async () => {
  const entries = [
    { stored: undefined, bound: 999 },
    { stored: '250', bound: 250 },
    { stored: 'abc', bound: 999 },
    { stored: '', bound: 999 },
    { stored: '0', bound: 0 },
    { stored: ' 42px', bound: 42 },
    { stored: '-5', bound: 0 },
    { stored: '5000000000', bound: 5_000_000_000 },
  ];
  const page = await browser.open({ random: [drawn] });
  for (const { stored, bound } of entries) {
    await restart(page, stored);
    const name = `stored ${JSON.stringify(stored)}`;
    assert.equal(await boundLabel(page), String(bound), name);
    assert.equal(await shownNumber(page), String(drawn % (bound + 1)), name);
    assert.equal(await storedBound(page), stored ?? null, `${name}: left as it was`);
  }
});

test('without usable storage the bound lives in memory and nothing is shown', async () => {
  for (const [name, host] of [['storage unavailable', storageUnavailable], ['storage full', storageFull]]) {
    const page = await browser.open({ hosts: [host] });
    const elementCount = () => page.evaluate(() => document.querySelectorAll('*').length);
    const elementsAtLoad = await elementCount();
    assert.equal(await boundLabel(page), '999', name);

    await drag(page, [[0, 50]]);
    assert.equal(await labelVisible(page), false, `${name}: the release completes`);
    assert.equal(await boundLabel(page), '1009', name);

    await queueRandom(page, drawn);
    await click(page);
    assert.equal(await shownNumber(page), String(drawn % 1010), `${name}: the next tap draws from the new bound`);
    assert.equal(await elementCount(), elementsAtLoad, `${name}: nothing added to the page`);
  }
});
