// One headless Chromium and one page server per test file; a fresh context (and so
// fresh storage) for every page a test opens.
import { after, afterEach, before } from 'node:test';
import { chromium } from 'playwright-core';
import { startServer } from './server.js';
import { recordedRandom } from './hosts.js';

const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

async function startBrowser() {
  const [browser, server] = await Promise.all([
    chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumFlags }),
    startServer(),
  ]);
  const contexts = [];

  return {
    // Opens the page and waits for its load event. `hosts` are init scripts, given
    // as functions or [function, argument], run again at every reload; the random
    // source is recorded, the first draws after each load replaced by `random`,
    // unless `realRandom` is set.
    async open({ hosts = [], random = [], realRandom = false, ...contextOptions } = {}) {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 }, ...contextOptions });
      const page = await context.newPage();
      const problems = [];
      contexts.push({ context, problems });
      page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
      page.on('dialog', (dialog) => {
        problems.push(`dialog: ${dialog.message()}`);
        dialog.dismiss();
      });
      for (const host of realRandom ? hosts : [[recordedRandom, random], ...hosts]) {
        const [script, argument] = Array.isArray(host) ? host : [host];
        await page.addInitScript(script, argument);
      }
      await page.goto(`${server.origin}/`);
      return page;
    },

    // Closes the pages of the test that just ran; fails it if a page threw or spoke
    // to the user.
    async closePages() {
      const open = contexts.splice(0);
      await Promise.all(open.map(({ context }) => context.close()));
      const problems = open.flatMap(({ problems }) => problems);
      if (problems.length > 0) throw new Error(problems.join('\n'));
    },

    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// The browser of one test file: started before its first test, its pages closed after
// each test, and closed after the last one.
export function useBrowser() {
  let started;
  before(async () => {
    started = await startBrowser();
  });
  afterEach(() => started.closePages());
  after(() => started.close());
  return { open: (options) => started.open(options) };
}
