// The hovered title-bar icon stands out from the bar in both colour schemes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.js';
import { shellHost } from './support/hosts.js';

const browser = useBrowser();

test('a hovered icon takes the text colour: coal black on the light bar, white on the dark one', async () => {
  const schemes = {
    light: { bar: 'rgb(255, 255, 255)', resting: 'rgb(160, 160, 160)', hovered: 'rgb(18, 18, 18)' },
    dark: { bar: 'rgb(18, 18, 18)', resting: 'rgb(102, 102, 102)', hovered: 'rgb(255, 255, 255)' },
  };
  const page = await browser.open({ hosts: [shellHost] });
  for (const [colorScheme, expected] of Object.entries(schemes)) {
    await page.emulateMedia({ colorScheme });
    await page.reload();
    for (const id of ['titlebar-minimize', 'titlebar-maximize', 'titlebar-close']) {
      const button = page.locator(`#${id}`);
      const colours = async () =>
        page.evaluate((buttonId) => {
          const button = document.getElementById(buttonId);
          const colour = (element) => getComputedStyle(element);
          return {
            bar: colour(document.getElementById('title-bar')).backgroundColor,
            button: colour(button).color,
            stroke: colour(button.querySelector('svg')).stroke,
          };
        }, id);
      await page.mouse.move(400, 300);
      await page.waitForTimeout(300); // the colour's 0.2 s transition
      assert.deepEqual(await colours(), { bar: expected.bar, button: expected.resting, stroke: expected.resting }, `${colorScheme} ${id}`);

      await button.hover();
      await page.waitForTimeout(300);
      const hovered = await colours();
      assert.deepEqual(hovered, { bar: expected.bar, button: expected.hovered, stroke: expected.hovered }, `${colorScheme} ${id} hovered`);
      assert.notEqual(hovered.stroke, hovered.bar);
    }
  }
});
