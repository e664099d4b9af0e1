// What a test reads from the page, the real input it gives it, and its restarts.
const storageKey = 'kavo_max_range';
export const centre = { x: 400, y: 300 };

const text = (page, selector) => page.locator(selector).textContent();
export const shownNumber = (page) => text(page, '#number-display');
export const boundLabel = (page) => text(page, '#range-max');
export const draws = (page) => page.evaluate(() => window.__draws);
export const hostCalls = (page) => page.evaluate(() => window.__hostCalls);
export const storedBound = (page) => page.evaluate((key) => localStorage.getItem(key), storageKey);
export const labelVisible = (page) => page.locator('#range-box').evaluate((box) => box.classList.contains('visible'));

// The next draws of the random source yield these 32-bit integers.
export const queueRandom = (page, ...values) => page.evaluate((v) => window.__randomQueue.push(...v), values);

// Presses at `from`; the press then moves by offsets from the press point (dy
// positive is upward) and releases where it is.
export async function press(page, { from = centre, button = 'left' } = {}) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button });
  return {
    moveBy: (dx, dy) => page.mouse.move(from.x + dx, from.y - dy),
    release: () => page.mouse.up({ button }),
  };
}

export async function drag(page, offsets, options) {
  const pressed = await press(page, options);
  for (const [dx, dy] of offsets) await pressed.moveBy(dx, dy);
  await pressed.release();
}

export async function centreOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

export async function click(page, point = centre, button = 'left') {
  await page.mouse.click(point.x, point.y, { button });
}

// Starts the page afresh, as after a restart, with the stored bound set to `stored`
// or removed when it is undefined.
export async function restart(page, stored) {
  await page.evaluate(
    ([key, value]) => (value === null ? localStorage.removeItem(key) : localStorage.setItem(key, value)),
    [storageKey, stored ?? null],
  );
  await page.reload();
}
