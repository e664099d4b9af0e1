// The keyboard: Space and Enter draw as a tap does; the arrows move the bound, show it in
// the range label while held and a moment after, and store it, also during a drag. In the
// shell Tab reaches the title-bar buttons, which Space and Enter then press.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';
import { mobileHost, shellHost } from './support/hosts.js';
import {
  boundLabel, centreOf, click, draws, hostCalls, labelVisible, press, queueRandom, restart, shownNumber,
  storedBound,
} from './support/page.js';

const browser = useBrowser();

const waitUntil = async (what, condition, ms = 3000) => {
  const deadline = Date.now() + ms;
  while (!(await condition())) {
    if (Date.now() > deadline) assert.fail(`${what}: not within ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
};

test('Space and Enter draw one number per press, within the bound', async () => {
  const page = await browser.open();
  await restart(page, '41');
  for (const [i, key] of [' ', 'Enter', 'Shift+Enter'].entries()) {
    const drawn = 4_000_000_000 + 11 * i;
    await queueRandom(page, drawn);
    const before = await draws(page);
    await page.keyboard.press(key);
    assert.equal(await draws(page), before + 1, key);
    assert.equal(await shownNumber(page), String(drawn % 42), key);
  }

  // A held key repeats its press: it still draws once, as one tap does.
  const before = await draws(page);
  await page.keyboard.down(' ');
  for (let i = 0; i < 5; i += 1) await page.keyboard.down(' ');
  await page.keyboard.up(' ');
  assert.equal(await draws(page), before + 1, 'held Space');
  assert.equal(await labelVisible(page), false);
  assert.equal(await storedBound(page), '41', 'drawing stores nothing');
});

test('the arrows move the bound by 1, Shift by 10, never below 0, and each step is stored', async () => {
  const steps = [
    { key: 'ArrowUp', bound: '1000' },
    { key: 'ArrowUp', bound: '1001' },
    { key: 'Shift+ArrowUp', bound: '1011' },
    { key: 'ArrowDown', bound: '1010' },
    { key: 'Shift+ArrowDown', bound: '1000' },
  ];
  const page = await browser.open();
  for (const { key, bound } of steps) {
    await page.keyboard.press(key);
    assert.equal(await boundLabel(page), bound, key);
    assert.equal(await storedBound(page), bound, key);
  }

  const floor = [
    { key: 'Shift+ArrowDown', bound: '0' }, // from 4: clamped, not -6
    { key: 'ArrowDown', bound: '0' }, // at 0 already: stays, and is stored again
    { key: 'ArrowUp', bound: '1' },
  ];
  await restart(page, '4');
  for (const { key, bound } of floor) {
    await page.evaluate(() => localStorage.removeItem('kavo_max_range'));
    await page.keyboard.press(key);
    assert.equal(await boundLabel(page), bound, `from 4: ${key}`);
    assert.equal(await storedBound(page), bound, `from 4: ${key}`);
  }

  // The next draw uses the new bound, and so does the next start.
  await queueRandom(page, 4_000_000_001);
  await page.keyboard.press('Enter');
  assert.equal(await shownNumber(page), String(4_000_000_001 % 2));
  await page.reload();
  assert.equal(await boundLabel(page), '1');
});

test('a held arrow repeats its step', async () => {
  const page = await browser.open();
  await page.keyboard.down('ArrowDown');
  for (let i = 0; i < 4; i += 1) await page.keyboard.down('ArrowDown');
  await page.keyboard.up('ArrowDown');
  assert.equal(await boundLabel(page), '994');
  assert.equal(await storedBound(page), '994');
});

test('the range label shows while an arrow is held and for a moment after the last is let go', async () => {
  const page = await browser.open();
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('Shift');
  await page.keyboard.down('ArrowDown');
  await page.keyboard.up('ArrowUp');
  await new Promise((resolve) => setTimeout(resolve, 1300));
  assert.equal(await labelVisible(page), true, 'one arrow still held');

  await page.keyboard.up('ArrowDown');
  await page.keyboard.up('Shift');
  const letGo = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 400));
  assert.equal(await labelVisible(page), true, 'a moment after');
  await waitUntil('label hidden', async () => !(await labelVisible(page)));
  assert.ok(Date.now() - letGo >= 900, 'it lingers about a second');
  assert.equal(await boundLabel(page), '990');

  // A key let go while the window had no focus sends no release: the label still goes.
  await page.keyboard.down('ArrowUp');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await waitUntil('label hidden after the window lost focus', async () => !(await labelVisible(page)));
  await page.keyboard.up('ArrowUp');
});

test('a drag under way keeps the label that keys showed, and its release hides it', async () => {
  const page = await browser.open();
  await page.keyboard.press('ArrowUp');
  await page.mouse.move(400, 300);
  await page.mouse.down();
  await page.mouse.move(400, 260);
  await new Promise((resolve) => setTimeout(resolve, 1300));
  assert.equal(await labelVisible(page), true, 'during the drag');
  await page.mouse.up();
  assert.equal(await labelVisible(page), false, 'after the release');
  // The drag counts from the bound at its press, which the key had set.
  assert.equal(await storedBound(page), '1008');
});

test('a step during a drag is kept by its next moves, from the press on and at the floor', async () => {
  // Offsets are upward from the press; 5 px is one unit of the bound.
  const cases = [
    { name: 'past the threshold', stored: '999', before: 40, key: 'ArrowUp', stepped: '1008', after: 45, bound: '1009' },
    { name: 'before the threshold', stored: '999', before: 5, key: 'Shift+ArrowDown', stepped: '989', after: 20, bound: '993' },
    // Held at 0 with the pointer far below its press, the bound goes on from the step.
    { name: 'at the floor', stored: '5', before: -100, key: 'ArrowUp', stepped: '1', after: -95, bound: '2' },
  ];
  const page = await browser.open();
  for (const { name, stored, before, key, stepped, after, bound } of cases) {
    await restart(page, stored);
    const pressed = await press(page);
    await pressed.moveBy(0, before);
    await page.keyboard.press(key);
    assert.equal(await boundLabel(page), stepped, `${name}: the step`);
    await pressed.moveBy(0, after);
    assert.equal(await boundLabel(page), bound, `${name}: the next move`);
    await pressed.release();
    assert.equal(await storedBound(page), bound, `${name}: stored at the release`);
  }
});

test('an arrow held through a drag\'s release keeps the label until a moment after it is let go', async () => {
  const page = await browser.open();
  await page.keyboard.down('ArrowUp');
  const pressed = await press(page);
  await pressed.moveBy(0, 40);
  await pressed.release();
  await new Promise((resolve) => setTimeout(resolve, 1300));
  assert.equal(await labelVisible(page), true, 'the arrow still held');
  await page.keyboard.up('ArrowUp');
  await new Promise((resolve) => setTimeout(resolve, 400));
  assert.equal(await labelVisible(page), true, 'a moment after');
  await waitUntil('label hidden', async () => !(await labelVisible(page)));
  assert.equal(await storedBound(page), '1008');
});

const buttons = [
  ['titlebar-minimize', 'minimize'],
  ['titlebar-maximize', 'toggleMaximize'],
  ['titlebar-close', 'close'],
];
const focused = (page) => page.evaluate(() => document.activeElement?.id || null);
// The button's focus ring: its style, width and colour, or none.
const ring = (page, id) =>
  page.locator(`#${id}`).evaluate((button) => {
    const { outlineStyle, outlineWidth, outlineColor } = getComputedStyle(button);
    return outlineStyle === 'none' ? 'none' : [outlineStyle, outlineWidth, outlineColor].join(' ');
  });

test('in the shell Tab reaches the title-bar buttons in order; Space and Enter press the focused one', async () => {
  const page = await browser.open({ hosts: [shellHost] });
  await page.evaluate(() => window.__hostCalls.splice(0));
  for (const [id, operation] of buttons) {
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), id);
    assert.equal(await ring(page, id), 'solid 1px rgb(18, 18, 18)', `${id}: a ring in the text colour`);
    // Once per press, a held key as a tap: it draws nothing.
    for (const key of [' ', 'Enter']) {
      await page.keyboard.down(key);
      await page.keyboard.down(key);
      await page.keyboard.up(key);
    }
    assert.deepEqual(await hostCalls(page), [operation, operation], id);
    await page.evaluate(() => window.__hostCalls.splice(0));
  }
  assert.equal(await draws(page), 1, 'only the number at load');

  // Escape takes the focus from the button: Space draws again.
  await page.keyboard.press('Escape');
  assert.equal(await focused(page), null);
  assert.equal(await ring(page, 'titlebar-close'), 'none');
  await page.keyboard.press(' ');
  assert.equal(await draws(page), 2);
  assert.deepEqual(await hostCalls(page), []);
});

test('a click on a title-bar button leaves no button focused, so Space goes on drawing', async () => {
  const page = await browser.open({ hosts: [shellHost] });
  // The first click comes while the keyboard has put the focus on Minimize.
  await page.keyboard.press('Tab');
  for (const [id, operation] of buttons) {
    await page.evaluate(() => window.__hostCalls.splice(0));
    await click(page, await centreOf(page, `#${id}`));
    assert.equal(await focused(page), null, id);
    await page.keyboard.press(' ');
    assert.deepEqual(await hostCalls(page), [operation], id);
  }
  assert.equal(await draws(page), 4);
});

test('where the bar is hidden, Tab reaches no button and Space still draws', async () => {
  const hosts = [
    { name: 'plain browser', hosts: [] },
    { name: 'shell, coarse pointer', hosts: [shellHost], hasTouch: true },
    { name: 'mobile host', hosts: [mobileHost], hasTouch: true },
  ];
  for (const { name, hosts: stubs, hasTouch = false } of hosts) {
    const page = await browser.open({ hosts: stubs, hasTouch });
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), null, name);
    await page.keyboard.press(' ');
    assert.equal(await draws(page), 2, name);
  }
});

test('keys held with Ctrl, Alt or Meta are left to the host', async () => {
  const page = await browser.open();
  await page.evaluate(() => {
    window.__defaultPrevented = [];
    window.addEventListener('keydown', (e) => window.__defaultPrevented.push(e.defaultPrevented));
  });
  for (const key of ['Control+Enter', 'Alt+Space', 'Meta+Enter', 'Control+ArrowUp', 'Alt+ArrowDown']) {
    await page.keyboard.press(key);
  }
  assert.equal(await draws(page), 1, 'only the number at load');
  assert.equal(await boundLabel(page), '999');
  assert.equal(await storedBound(page), null);
  assert.equal(await labelVisible(page), false);
  assert.ok(!(await page.evaluate(() => window.__defaultPrevented)).includes(true));

  // Other keys pass untouched; the page's own keys keep the browser from scrolling.
  await page.keyboard.press('a');
  await page.keyboard.press('Tab');
  assert.equal(await draws(page), 1);
  await page.evaluate(() => window.__defaultPrevented.splice(0));
  for (const key of [' ', 'Enter', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
  assert.deepEqual(await page.evaluate(() => window.__defaultPrevented), [true, true, true, true]);
  assert.equal(await page.evaluate(() => [scrollX, scrollY].join()), '0,0');
});

test('in a mobile host a key draws with the heavy impact of a tap; the arrows give no feedback', async () => {
  const page = await browser.open({ hosts: [mobileHost], hasTouch: true });
  await page.evaluate(() => window.__hostCalls.splice(0));
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowUp');
  assert.deepEqual(await hostCalls(page), ['impact:HEAVY']);
  assert.equal(await boundLabel(page), '1000');
});
