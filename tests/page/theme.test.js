// The colour schemes, the number's size and the typeface.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';

const browser = useBrowser();

test('the page follows the colour scheme of the system', async () => {
  const schemes = {
    light: {
      page: 'rgb(255, 255, 255)',
      body: 'rgb(255, 255, 255)',
      number: 'rgb(18, 18, 18)',
      label: 'rgb(18, 18, 18)',
      labelBackground: 'rgba(18, 18, 18, 0.05)',
    },
    dark: {
      page: 'rgb(18, 18, 18)',
      body: 'rgb(18, 18, 18)',
      number: 'rgb(255, 255, 255)',
      label: 'rgb(255, 255, 255)',
      labelBackground: 'rgba(255, 255, 255, 0.05)',
    },
  };
  const page = await browser.open();
  for (const [colorScheme, expected] of Object.entries(schemes)) {
    await page.emulateMedia({ colorScheme });
    await page.reload(); // a fresh load, so the background shows its colour without a transition
    const colours = await page.evaluate(() => {
      const style = (id) => getComputedStyle(document.getElementById(id));
      return {
        page: getComputedStyle(document.documentElement).backgroundColor,
        body: getComputedStyle(document.body).backgroundColor,
        number: style('number-display').color,
        label: style('range-box').color,
        labelBackground: style('range-box').backgroundColor,
      };
    });
    assert.deepEqual(colours, expected, colorScheme);
  }
});

test('the number is 38 % of the smaller side of the viewport', async () => {
  const page = await browser.open();
  for (const viewport of [{ width: 800, height: 600 }, { width: 600, height: 800 }]) {
    await page.setViewportSize(viewport);
    const size = await page.locator('#number-display').evaluate((number) => getComputedStyle(number).fontSize);
    assert.equal(size, '228px', `${viewport.width}×${viewport.height}`);
  }
});

test('the Rubik Light face loads from beside the page', async () => {
  const page = await browser.open();
  const faces = await page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts].map(({ family, weight, status }) => ({ family, weight, status }));
  });
  assert.deepEqual(faces, [{ family: 'Rubik', weight: '200', status: 'loaded' }]);
});
