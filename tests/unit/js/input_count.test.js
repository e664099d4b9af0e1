// The shell's input counter in a bare script realm: which events it counts, and that it listens
// where nothing of the page's comes first.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(
  path.join(__dirname, '../../../shell/src/orvix/page/scripts/input-count.js'), 'utf8');

// The script run in a realm of its own, as in the shell's world; `fire` plays an event on the
// window's capture listeners the script added.
function world() {
  const listeners = [];
  const realm = {
    addEventListener(type, listener, capture) { listeners.push({ type, listener, capture }); },
  };
  vm.createContext(realm);
  vm.runInContext(source, realm);
  return {
    listeners,
    seen: () => vm.runInContext('__ORVIX_INPUT_SEEN__()', realm),
    fire(type, fields) {
      for (const entry of listeners.filter((l) => l.type === type)) {
        entry.listener({ type, isTrusted: true, button: 0, pointerType: 'mouse', ...fields });
      }
    },
  };
}

test('listens for releases and key presses in the capture phase only', () => {
  const { listeners } = world();
  assert.deepEqual(listeners.map((l) => [l.type, l.capture]),
    [['pointerup', true], ['keydown', true]]);
});

test('counts main-button releases and key presses the user made', () => {
  const page = world();
  assert.equal(page.seen(), 0);
  page.fire('pointerup', {});
  page.fire('pointerup', { pointerType: 'pen' });
  page.fire('keydown', {});
  page.fire('keydown', { button: undefined });
  assert.equal(page.seen(), 4);
});

test('leaves out other buttons, touches and events a script dispatched', () => {
  const page = world();
  page.fire('pointerup', { button: 1 });
  page.fire('pointerup', { button: 2 });
  page.fire('pointerup', { pointerType: 'touch' });
  page.fire('pointerup', { isTrusted: false });
  page.fire('keydown', { isTrusted: false });
  assert.equal(page.seen(), 0);
  page.fire('pointerup', {});
  assert.equal(page.seen(), 1);
});
