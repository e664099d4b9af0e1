// What a screen reader finds, read from the browser's own accessibility tree: the three
// title-bar buttons by role and name, the number as a polite live region, the range label
// in a live region of its own that holds its text only while it shows; and that none of it
// changes what is drawn.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';
import { shellHost } from './support/hosts.js';
import { click, drag, draws, press, queueRandom } from './support/page.js';

const browser = useBrowser();

const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;

// The accessibility tree without its ignored nodes, each node with its DOM id and the
// text of the static text beneath it.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  // Ignored nodes, such as the label's plain spans, still hold the text beneath them.
  const text = (node) =>
    node.role?.value === 'StaticText'
      ? (node.ignored ? '' : node.name.value)
      : (node.childIds ?? []).map((id) => byId.get(id)).filter(Boolean).map(text).filter(Boolean).join(' ');
  const shown = [];
  for (const node of nodes.filter((n) => !n.ignored)) {
    let domId = null;
    if (node.backendDOMNodeId) {
      const { node: dom } = await cdp.send('DOM.describeNode', { backendNodeId: node.backendDOMNodeId });
      const attributes = dom.attributes ?? [];
      domId = attributes[attributes.indexOf('id') + 1] ?? null;
      if (!attributes.includes('id')) domId = null;
    }
    shown.push({
      domId,
      role: node.role?.value,
      name: node.name?.value ?? '',
      live: property(node, 'live'),
      atomic: property(node, 'atomic'),
      text: text(node),
    });
  }
  await cdp.detach();
  return shown;
}

// The browser updates its tree a moment after the page changes: the live regions are
// read again until they are as expected, for at most two seconds.
async function assertLiveRegions(page, expected, what) {
  const deadline = Date.now() + 2000;
  for (;;) {
    const regions = liveRegions(await accessibilityTree(page));
    try {
      assert.deepEqual(regions, expected, what);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}

// The live regions, in document order.
const liveRegions = (tree) =>
  tree
    .filter((node) => node.live !== undefined)
    .map(({ domId, live, atomic, text }) => ({ domId, live, atomic, text }))
    .sort((a, b) => order.indexOf(a.domId) - order.indexOf(b.domId));
const order = ['number-display', 'range-announcer'];

test('the title-bar buttons are buttons named Minimize, Maximize and Close, their icons hidden', async () => {
  const page = await browser.open({ hosts: [shellHost] });
  const tree = await accessibilityTree(page);
  const buttons = tree.filter((node) => node.role === 'button').map(({ domId, name }) => ({ domId, name }));
  assert.deepEqual(buttons, [
    { domId: 'titlebar-minimize', name: 'Minimize' },
    { domId: 'titlebar-maximize', name: 'Maximize' },
    { domId: 'titlebar-close', name: 'Close' },
  ]);
  // Inside the shell the number is an image named by it (see the page); the icons are not.
  const icons = tree.filter(
    (node) => ['image', 'graphics-symbol', 'graphics-document', 'SvgRoot'].includes(node.role) && !/^\d+$/.test(node.name),
  );
  assert.deepEqual(icons, []);

  // Where the bar is hidden, as in a plain browser, so are its buttons.
  const plain = await browser.open();
  assert.deepEqual((await accessibilityTree(plain)).filter((node) => node.role === 'button'), []);
});

// The maximize button's name as the tree reads it, awaited (two seconds at most) until it is
// the one expected.
async function assertMaximizeName(page, expected, what) {
  const deadline = Date.now() + 2000;
  for (;;) {
    const button = (await accessibilityTree(page)).find((node) => node.domId === 'titlebar-maximize');
    try {
      assert.equal(button?.name, expected, what);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}
const questions = (page) => page.evaluate(() => window.__maximizedQuestions);
// The window manager maximizes or restores: the state changes, and the page's size with it.
async function windowBecomes(page, maximized, size) {
  await page.evaluate((state) => { window.__maximized = state; }, maximized);
  await page.setViewportSize(size);
}

test('the maximize button is named Restore while the window is maximized, Maximize otherwise', async () => {
  const page = await browser.open({ hosts: [shellHost] });
  await assertMaximizeName(page, 'Maximize', 'at load, not maximized');
  await windowBecomes(page, true, { width: 1280, height: 1024 });
  await assertMaximizeName(page, 'Restore', 'maximized');
  await windowBecomes(page, false, { width: 800, height: 600 });
  await assertMaximizeName(page, 'Maximize', 'restored');

  // A window maximized from the start.
  const maximized = await browser.open({ hosts: [[shellHost, { maximized: true }]] });
  await assertMaximizeName(maximized, 'Restore', 'at load, maximized');
});

test('the window state is asked at load and when the size changes, one question at a time', async () => {
  const page = await browser.open({ hosts: [shellHost] });
  await page.waitForFunction(() => window.__maximizedQuestions.asked === 1 && window.__maximizedQuestions.inFlight === 0);
  // Taps, drags and keys change no size: nothing is asked.
  await click(page);
  await drag(page, [[0, -60]]);
  await page.keyboard.press('ArrowUp');
  assert.equal(await draws(page), 2);
  assert.equal((await questions(page)).asked, 1, 'nothing asked without a change of size');

  // A burst of sizes, as a resize by the border gives, ending maximized: never more than one
  // question in flight, and the name follows the last state.
  await page.evaluate(() => { window.__maximized = true; });
  for (let width = 810; width <= 900; width += 10) await page.setViewportSize({ width, height: 600 });
  await assertMaximizeName(page, 'Restore', 'after the burst');
  await page.waitForFunction(() => window.__maximizedQuestions.inFlight === 0);
  const { asked, mostInFlight } = await questions(page);
  assert.equal(mostInFlight, 1);
  assert.ok(asked >= 2 && asked <= 11, `asked ${asked} times for ten sizes`);
});

test('a failing question leaves the name Maximize, without a word', async () => {
  const page = await browser.open({ hosts: [[shellHost, { failing: true, maximized: true }]] });
  await page.waitForFunction(() => window.__maximizedQuestions.asked === 1 && window.__maximizedQuestions.inFlight === 0);
  await windowBecomes(page, true, { width: 1280, height: 1024 });
  await page.waitForFunction(() => window.__maximizedQuestions.asked === 2 && window.__maximizedQuestions.inFlight === 0);
  await assertMaximizeName(page, 'Maximize', 'after failed questions');
});

test('a new number is announced politely and alone; the range label is read while it shows', async () => {
  const page = await browser.open({ hosts: [shellHost], random: [4_000_000_123] });
  const number = { domId: 'number-display', live: 'polite', atomic: true };
  // The label's region is in the tree before the label first shows, empty: a reader that
  // has seen it hears it fill.
  const label = { domId: 'range-announcer', live: 'polite', atomic: true };
  const hidden = { ...label, text: '' };
  await assertLiveRegions(page, [{ ...number, text: String(4_000_000_123 % 1000) }, hidden], 'first number');

  await queueRandom(page, 4_000_000_456);
  await page.keyboard.press('Enter');
  await assertLiveRegions(page, [{ ...number, text: String(4_000_000_456 % 1000) }, hidden], 'a new number');

  // Held, an arrow shows the label: it is read as a whole, as the bound moves.
  const shown = async (bound, what) => assertLiveRegions(page, [{ ...number, text: '456' }, { ...label, text: `0 - ${bound}` }], what);
  await page.keyboard.down('ArrowUp');
  await shown(1000, 'label shown');
  await page.keyboard.down('ArrowUp');
  await shown(1001, 'label moved');

  // Hidden again, it is read as nothing.
  await page.keyboard.up('ArrowUp');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('range-box')).visibility === 'hidden');
  await assertLiveRegions(page, [{ ...number, text: '456' }, hidden], 'label hidden');

  // A drag shows it too, until its release.
  const pressed = await press(page);
  await pressed.moveBy(0, 50);
  await shown(1011, 'label shown by a drag');
  await pressed.release();
  await assertLiveRegions(page, [{ ...number, text: '456' }, hidden], 'label hidden by the release');
});

// Orca 43 reads WebKitGTK pages without live regions but speaks what takes the focus: inside
// the shell on Linux each new number takes it, as an image named by the number. Elsewhere the
// focus stays where it was and the region alone speaks.
test('inside the shell on Linux a new number takes the focus, named by it; elsewhere it does not', async () => {
  const focused = (page) =>
    page.evaluate(() => {
      const element = document.activeElement;
      return { id: element.id || null, role: element.getAttribute('role'), name: element.getAttribute('aria-label'), in: element.parentElement?.id || null };
    });
  const page = await browser.open({ hosts: [shellHost], random: [4_000_000_123, 4_000_000_456, 4_000_000_789] });
  await page.waitForFunction(() => document.activeElement !== document.body);
  assert.deepEqual(await focused(page), { id: null, role: 'img', name: '123', in: 'number-display' }, 'first number');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.activeElement.getAttribute('aria-label') === '456');
  assert.deepEqual(await focused(page), { id: null, role: 'img', name: '456', in: 'number-display' }, 'a new number');
  // A click draws too; Tab from the number still reaches the title bar's first button.
  await click(page);
  await page.waitForFunction(() => document.activeElement.getAttribute('aria-label') === '789');
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).id, 'titlebar-minimize', 'Tab after a draw');

  const plain = await browser.open({ random: [4_000_000_123, 4_000_000_456] });
  await plain.keyboard.press('Space');
  await plain.waitForFunction(() => document.getElementById('number-display').textContent === '456');
  assert.deepEqual(await focused(plain), { id: null, role: null, name: null, in: null }, 'a plain browser');
});

test('what makes the page readable changes nothing that is drawn, with the bar or without it', async () => {
  // Takes out the attributes and the region the label is read from, and puts the number
  // back as plain text, not in the element of its own that lets every engine report it.
  const readableParts = (page) =>
    page.evaluate(() => {
      for (const element of document.querySelectorAll('*')) {
        for (const { name } of [...element.attributes]) {
          if (name === 'role' || name.startsWith('aria-')) element.removeAttribute(name);
        }
      }
      document.getElementById('range-announcer').remove();
      const number = document.getElementById('number-display');
      number.textContent = number.textContent;
    });

  for (const [name, hosts] of [['shell', [shellHost]], ['plain browser', []]]) {
    const page = await browser.open({ hosts, random: [4_000_000_777] });
    const picture = () => page.screenshot({ animations: 'disabled' });
    // The number and the label as shown, and the bar where there is one; then the same
    // without what makes them readable.
    await page.keyboard.down('ArrowUp');
    await page.waitForTimeout(600); // the label's fade-in has ended
    const readable = await picture();
    await readableParts(page);
    const plain = await picture();
    assert.ok(readable.equals(plain), `${name}: the screenshots differ`);
    await page.keyboard.up('ArrowUp');
  }
});
