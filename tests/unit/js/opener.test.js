// The opener's page scripts in a bare script realm with a fake window: which clicks on links go
// to the shell, and what the public object's `opener` member sends.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const scriptDir = path.join(__dirname, '../../../shell/src/orvix/page/scripts');
const read = (name) => fs.readFileSync(path.join(scriptDir, name), 'utf8');

// A realm with the scripts in it, whose invoke records its calls and answers with `reply`.
function realm({ publicObject = true, reply = () => Promise.resolve(null) } = {}) {
  class Event {
    constructor(fields) {
      Object.assign(this, { defaultPrevented: false, button: 0, ctrlKey: false, shiftKey: false,
        metaKey: false, altKey: false, path: [] }, fields);
    }
    composedPath() { return this.path; }
    preventDefault() { this.defaultPrevented = true; }
  }
  const listeners = [];
  const invoked = [];
  const context = vm.createContext({
    Event, URL,
    addEventListener: (type, listener) => listeners.push({ type, listener }),
    record: (args) => invoked.push(args),
    reply,
  });
  vm.runInContext(`var window = globalThis;
    window.__ORVIX_INTERNALS__ = { invoke(...args) { record(args); return reply(args); } };`,
  context);
  if (publicObject) vm.runInContext('window.__ORVIX__ = {};', context);
  vm.runInContext('(function () { ' + read('opener-links.js') + ' })();', context);
  vm.runInContext(read('opener-global.js'), context);
  const click = (fields) => {
    const event = new Event(fields);
    for (const { type, listener } of listeners) if (type === 'click') listener(event);
    return event;
  };
  return { context, invoked, click };
}

const anchor = (href, target = '') => ({ tagName: 'A', href, target });

test('clicks on links that would open a new browsing context go to the shell', () => {
  const span = { tagName: 'SPAN' };
  const body = { tagName: 'BODY' };
  const blank = (href) => [anchor(href, '_blank'), body];
  const cases = [
    ['target _blank', { path: blank('https://example.com/a b') }, 'https://example.com/a%20b'],
    ['Control', { path: [anchor('http://example.com/'), body], ctrlKey: true },
      'http://example.com/'],
    ['Shift', { path: [anchor('mailto:a@example.com')], shiftKey: true }, 'mailto:a@example.com'],
    ['a phone number', { path: blank('tel:+37120000000') }, 'tel:+37120000000'],
    ['the first anchor on the composed path', {
      path: [span, anchor('https://inner.example/', '_blank'), anchor('https://outer.example/')],
    }, 'https://inner.example/'],
    ['no target and no key', { path: [anchor('https://example.com/')] }, null],
    ['another target', { path: [anchor('https://example.com/', 'frame')] }, null],
    ['already prevented', { path: blank('https://example.com/'), defaultPrevented: true }, null],
    ['not the main button', { path: blank('https://example.com/'), button: 1 }, null],
    ['Command held', { path: blank('https://example.com/'), metaKey: true }, null],
    ['Option held', { path: blank('https://example.com/'), altKey: true }, null],
    ['no anchor', { path: [span, body] }, null],
    ['an empty href', { path: blank('') }, null],
    ['an SVG link', { path: [{ tagName: 'a', href: 'https://example.com/', target: '_blank' }] },
      null],
    ['a file URL', { path: blank('file:///etc/passwd') }, null],
    ['a script URL', { path: blank('javascript:alert(1)') }, null],
    ['an FTP URL', { path: blank('ftp://example.com/') }, null],
    ['no URL at all', { path: blank('http://[') }, null],
  ];
  for (const [name, fields, sent] of cases) {
    const { invoked, click } = realm();
    const event = click(fields);
    const expected = sent === null ? [] : [['plugin:opener|open_url', { url: sent }]];
    assert.deepEqual(JSON.parse(JSON.stringify(invoked)), expected, name);
    assert.equal(event.defaultPrevented, sent !== null || fields.defaultPrevented === true, name);
  }
});

test('a refused open is not waited for and leaves no unhandled rejection', async () => {
  let unhandled = 0;
  const count = () => { unhandled++; };
  process.on('unhandledRejection', count);
  const { invoked, click } = realm({ reply: () => Promise.reject('Not allowed') });
  click({ path: [anchor('https://example.com/', '_blank')] });
  await new Promise((resolve) => setTimeout(resolve, 20));
  process.off('unhandledRejection', count);
  assert.equal(invoked.length, 1);
  assert.equal(unhandled, 0);
});

test('the opener member sends its commands and resolves with nothing', async () => {
  const { context, invoked } = realm();
  const run = (code) => vm.runInContext(code, context);
  assert.equal(await run("window.__ORVIX__.opener.openUrl('https://example.com/')"), undefined);
  await run("window.__ORVIX__.opener.openPath('/tmp/a.txt', 'gimp')");
  await run("window.__ORVIX__.opener.revealItemInDir('/tmp/a.txt')");
  await run("window.__ORVIX__.opener.revealItemInDir(['/tmp/a.txt', '/tmp/b'])");
  assert.deepEqual(JSON.parse(JSON.stringify(invoked)), [
    ['plugin:opener|open_url', { url: 'https://example.com/' }],
    ['plugin:opener|open_path', { path: '/tmp/a.txt', with: 'gimp' }],
    ['plugin:opener|reveal_item_in_dir', { paths: ['/tmp/a.txt'] }],
    ['plugin:opener|reveal_item_in_dir', { paths: ['/tmp/a.txt', '/tmp/b'] }],
  ]);
});

test('the opener member passes rejections on and cannot be replaced', async () => {
  const { context } = realm({ reply: () => Promise.reject('Not allowed to open url x') });
  const run = (code) => vm.runInContext(code, context);
  await assert.rejects(run("window.__ORVIX__.opener.openUrl('x')"),
    (e) => e === 'Not allowed to open url x');
  assert.equal(run(`'use strict';
    const opener = window.__ORVIX__.opener;
    let refused = 0;
    for (const attempt of [() => { window.__ORVIX__.opener = {}; },
      () => { opener.openUrl = null; }, () => { delete window.__ORVIX__.opener; }]) {
      try { attempt(); } catch (e) { refused++; }
    }
    refused === 3 && window.__ORVIX__.opener === opener && typeof opener.openUrl === 'function';`),
  true);
});

test('without the public object there is no opener member and no error', () => {
  const { context } = realm({ publicObject: false });
  assert.equal(vm.runInContext('typeof window.__ORVIX__', context), 'undefined');
});
