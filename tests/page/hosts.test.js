// The page in each host it adapts to: a plain browser, the desktop shell (full, with
// only its invoke object, or on a coarse pointer) and a mobile host with haptics.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';
import { internalsOnlyHost, mobileHost, shellHost } from './support/hosts.js';
import {
  boundLabel, centre, centreOf, click, drag, draws, hostCalls, labelVisible, press, queueRandom,
  shownNumber, storedBound,
} from './support/page.js';

const browser = useBrowser();

const buttons = [
  ['titlebar-minimize', 'minimize'],
  ['titlebar-maximize', 'toggleMaximize'],
  ['titlebar-close', 'close'],
];

// Records whether the body was marked before the load event, once the page's script had run.
function markBeforeLoad() {
  document.addEventListener('DOMContentLoaded', () => {
    window.__markedBeforeLoad = document.body.classList.contains('is-orvix');
  });
}

const layout = (page) =>
  page.evaluate(() => ({
    marked: document.body.classList.contains('is-orvix'),
    markedBeforeLoad: window.__markedBeforeLoad,
    titleBar: getComputedStyle(document.getElementById('title-bar')).display,
    contentTop: getComputedStyle(document.getElementById('app-trigger')).paddingTop,
  }));

test('each host decides whether the title bar shows, from the load event on', async () => {
  const hosts = [
    { name: 'plain browser', hosts: [], marked: false, titleBar: 'none', contentTop: '0px' },
    { name: 'shell, fine pointer', hosts: [shellHost], marked: true, titleBar: 'flex', contentTop: '32px' },
    { name: 'shell invoke object only', hosts: [internalsOnlyHost], marked: true, titleBar: 'flex', contentTop: '32px' },
    { name: 'shell, coarse pointer', hosts: [shellHost], hasTouch: true, marked: true, titleBar: 'none', contentTop: '0px' },
    { name: 'mobile host', hosts: [mobileHost], hasTouch: true, marked: false, titleBar: 'none', contentTop: '0px' },
  ];
  for (const { name, hosts: stubs, hasTouch = false, ...expected } of hosts) {
    const page = await browser.open({ hosts: [markBeforeLoad, ...stubs], hasTouch });
    assert.deepEqual(await layout(page), { ...expected, markedBeforeLoad: false }, name);
  }
});

test('in a plain browser a secondary click opens no menu and draws a number', async () => {
  const page = await browser.open();
  await page.evaluate(() => {
    window.__menus = [];
    window.addEventListener('contextmenu', (e) => window.__menus.push(e.defaultPrevented));
  });
  for (const point of [centre, { x: 780, y: 10 }]) await click(page, point, 'right');
  assert.deepEqual(await page.evaluate(() => window.__menus), [true, true]);
  assert.equal(await draws(page), 3);
});

test('in the shell the title-bar buttons call the window operations and nothing else', async () => {
  const page = await browser.open({ hosts: [shellHost] });
  for (const [id, operation] of buttons) {
    await page.evaluate(() => window.__hostCalls.splice(0));
    await click(page, await centreOf(page, `#${id}`));
    assert.deepEqual(await hostCalls(page), [operation], id);
  }
  assert.equal(await draws(page), 1, 'no number drawn but the first');
});

test('a press on the window controls, buttons or gaps, opens neither a tap nor a drag', async () => {
  const page = await browser.open({ hosts: [shellHost] });
  const [minimize, maximize, close] = await Promise.all(buttons.map(([id]) => centreOf(page, `#${id}`)));
  const targets = {
    minimize,
    maximize,
    close,
    'gap after minimize': { x: (minimize.x + maximize.x) / 2, y: minimize.y },
    'gap after maximize': { x: (maximize.x + close.x) / 2, y: maximize.y },
  };
  for (const [name, from] of Object.entries(targets)) {
    const pressed = await press(page, { from });
    await pressed.moveBy(0, -60);
    assert.equal(await labelVisible(page), false, name);
    await pressed.release();
    assert.equal(await boundLabel(page), '999', name);
    assert.equal(await draws(page), 1, name);
  }
  assert.equal(await storedBound(page), null);
  assert.deepEqual(await hostCalls(page), []);

  // The bar's own surface is not part of the controls: a press there is a tap.
  await click(page, { x: 100, y: 16 });
  assert.equal(await draws(page), 2);
});

test('with only the shell invoke object the title-bar buttons do nothing', async () => {
  const page = await browser.open({ hosts: [internalsOnlyHost] });
  const before = await shownNumber(page);
  for (const [id] of buttons) await click(page, await centreOf(page, `#${id}`));
  assert.equal(await draws(page), 1);
  assert.equal(await shownNumber(page), before);
});

test('a mobile host gets a heavy impact per number and selection feedback per drag', async () => {
  const page = await browser.open({ hosts: [mobileHost] });
  assert.deepEqual(await hostCalls(page), ['impact:HEAVY'], 'the first number');

  await page.evaluate(() => window.__hostCalls.splice(0));
  await click(page);
  assert.deepEqual(await hostCalls(page), ['impact:HEAVY', 'selectionEnd'], 'a tap');

  await page.evaluate(() => window.__hostCalls.splice(0));
  const pressed = await press(page);
  await pressed.moveBy(0, 8);
  assert.deepEqual(await hostCalls(page), [], 'before the threshold');
  await pressed.moveBy(0, 11); // 1001
  assert.deepEqual(await hostCalls(page), ['selectionStart', 'selectionChanged'], 'at the crossing');
  await pressed.moveBy(0, 14); // still 1001
  await pressed.moveBy(0, 50); // 1009, several units at once
  await pressed.moveBy(0, 52); // still 1009
  await pressed.moveBy(0, 0); // back to 999
  await pressed.release();
  assert.deepEqual(
    await hostCalls(page),
    ['selectionStart', 'selectionChanged', 'selectionChanged', 'selectionChanged', 'selectionEnd'],
    'a drag',
  );
});

test('a failing haptic impact leaves the number shown', async () => {
  for (const failure of ['reject', 'throw']) {
    const drawn = 4_000_000_017;
    const page = await browser.open({ hosts: [[mobileHost, failure]], random: [drawn, drawn + 1] });
    assert.equal(await shownNumber(page), String(drawn % 1000), failure);
    await click(page);
    assert.equal(await shownNumber(page), String((drawn + 1) % 1000), failure);
    assert.deepEqual(await hostCalls(page), ['impact:HEAVY', 'impact:HEAVY', 'selectionEnd'], failure);
  }
});
