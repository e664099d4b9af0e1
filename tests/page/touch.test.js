// Touch input on a touch screen. Chromium treats a touch that stays within its tap
// slop (about 15 px) as a tap, holds back its moves, and follows it with emulated
// mouse events and a click.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';
import { mobileHost } from './support/hosts.js';
import { boundLabel, centre, draws, hostCalls, labelVisible, restart, storedBound } from './support/page.js';

const browser = useBrowser();

function countClicks() {
  window.__clicks = 0;
  window.addEventListener('click', () => (window.__clicks += 1));
}

const openTouchPage = () => browser.open({ hosts: [countClicks, mobileHost], hasTouch: true });
const clearHostCalls = (page) => page.evaluate(() => window.__hostCalls.splice(0));
const emulatedClicks = (page, count) => page.waitForFunction((n) => window.__clicks === n, count);

test('one tap draws exactly one number', async () => {
  const page = await openTouchPage();
  for (const taps of [1, 3]) {
    await page.reload();
    await clearHostCalls(page);
    for (let i = 0; i < taps; i += 1) await page.touchscreen.tap(centre.x, centre.y);
    await emulatedClicks(page, taps);
    assert.equal(await draws(page), 1 + taps, `${taps} taps`);
    assert.deepEqual(
      await hostCalls(page),
      Array(taps).fill(['impact:HEAVY', 'selectionEnd']).flat(),
      `${taps} taps`,
    );
  }
});

test('a touch drag sets the bound and stores it, and draws nothing', async () => {
  const drags = [
    { name: '30 px up', dy: 30, bound: 1005 },
    { name: '30 px down', dy: -30, bound: 993 },
  ];
  const page = await openTouchPage();
  const touch = await page.context().newCDPSession(page);
  const at = (y) => ({ touchPoints: [{ x: centre.x, y }] });
  for (const { name, dy, bound } of drags) {
    await restart(page);
    await clearHostCalls(page);
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', ...at(centre.y) });
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', ...at(centre.y - dy) });
    assert.equal(await boundLabel(page), String(bound), name);
    assert.equal(await labelVisible(page), true, name);
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });

    assert.equal(await draws(page), 1, `${name}: only the number at load`);
    assert.equal(await storedBound(page), String(bound), name);
    assert.deepEqual(await hostCalls(page), ['selectionStart', 'selectionChanged', 'selectionEnd'], name);
  }
});
