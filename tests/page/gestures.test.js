// Taps and drags with real mouse input: what draws a number, how the bound follows
// a drag, and what a release stores.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';
import {
  boundLabel, click, drag, draws, labelVisible, press, queueRandom, restart, shownNumber, storedBound,
} from './support/page.js';

const browser = useBrowser();

test('a press that travels 10 px or less vertically is a tap that draws within the bound', async () => {
  const page = await browser.open();
  const taps = [
    { name: 'still', moves: [] },
    { name: '10 px up', moves: [[0, 10]] },
    { name: '10 px down', moves: [[0, -10]] },
    { name: 'far sideways', moves: [[-350, 0], [300, 4]] },
    { name: 'up and down within 10 px', moves: [[0, 10], [0, -10]] },
  ];
  for (const [i, { name, moves }] of taps.entries()) {
    const drawn = 4_000_000_000 + 7 * i;
    await queueRandom(page, drawn);
    const before = await draws(page);
    await drag(page, moves);
    assert.equal(await draws(page), before + 1, name);
    assert.equal(await shownNumber(page), String(drawn % 1000), name);
    assert.equal(await labelVisible(page), false, name);
  }
  assert.equal(await storedBound(page), null, 'a tap stores nothing');
});

test('draws from the real random source are whole numbers from 0 to the bound', async () => {
  const page = await browser.open({ realRandom: true });
  const seen = new Set();
  for (let i = 0; i < 40; i += 1) {
    await click(page);
    const shown = await shownNumber(page);
    assert.match(shown, /^(0|[1-9]\d*)$/);
    assert.ok(Number(shown) <= 999, shown);
    seen.add(shown);
  }
  assert.ok(seen.size > 1, 'the draws vary');
});

test('a vertical drag past 10 px moves the bound at once, and the release stores it', async () => {
  const drags = [
    { name: '11 px up', moves: [[0, 11]], bound: 1001 },
    { name: '11 px down', moves: [[0, -11]], bound: 996 },
    { name: '50 px up', moves: [[0, 50]], bound: 1009 },
    { name: 'horizontal travel does not count', moves: [[250, 20]], bound: 1003 },
    { name: 'back within 10 px of the press', moves: [[0, 50], [0, 6]], bound: 1000 },
    { name: 'back to the press point', moves: [[0, 40], [0, 0]], bound: 999 },
  ];
  const page = await browser.open();
  for (const { name, moves, bound } of drags) {
    await restart(page);
    const pressed = await press(page);
    for (const [dx, dy] of moves) await pressed.moveBy(dx, dy);
    assert.equal(await boundLabel(page), String(bound), name);
    assert.equal(await labelVisible(page), true, name);
    await pressed.release();

    assert.equal(await draws(page), 1, `${name}: only the number at load is drawn`);
    assert.equal(await storedBound(page), String(bound), name);
    assert.equal(await labelVisible(page), false, name);

    await queueRandom(page, 4_000_000_003);
    await click(page);
    assert.equal(await shownNumber(page), String(4_000_000_003 % (bound + 1)), `${name}: next tap`);
  }
});

test('dragging far down stops at 0, which is stored and draws only 0 after a reload', async () => {
  const page = await browser.open();
  await restart(page, '20');
  const pressed = await press(page);
  await pressed.moveBy(0, -50);
  assert.equal(await boundLabel(page), '10');
  await pressed.moveBy(0, -250);
  assert.equal(await boundLabel(page), '0');
  await pressed.release();
  assert.equal(await storedBound(page), '0');

  await drag(page, [[0, -100]]);
  assert.equal(await boundLabel(page), '0', 'a second drag down stays at 0');

  await page.reload();
  assert.equal(await boundLabel(page), '0');
  assert.equal(await shownNumber(page), '0');
  for (const drawn of [0xffffffff, 987_654_321]) {
    await queueRandom(page, drawn);
    await click(page);
    assert.equal(await shownNumber(page), '0');
  }
  assert.equal(await draws(page), 3);
});

test('right and middle clicks draw like a left click', async () => {
  const page = await browser.open();
  for (const [i, button] of ['left', 'right', 'middle'].entries()) {
    const drawn = 3_000_000_011 + 10 * i;
    await queueRandom(page, drawn);
    await click(page, undefined, button);
    assert.equal(await draws(page), 2 + i, button);
    assert.equal(await shownNumber(page), String(drawn % 1000), button);
  }
});

test('a new number restarts the entry animation, also when it repeats the last one', async () => {
  const page = await browser.open();
  await queueRandom(page, 5, 5);
  await click(page);
  await page.evaluate(() => {
    window.__lastAnimation = document.getElementById('number-display').getAnimations()[0];
  });
  await click(page);
  const animation = await page.evaluate(() => {
    const [current] = document.getElementById('number-display').getAnimations();
    return { name: current?.animationName, fresh: current !== window.__lastAnimation };
  });
  assert.equal(await shownNumber(page), '5');
  assert.deepEqual(animation, { name: 'generateIn', fresh: true });
});
