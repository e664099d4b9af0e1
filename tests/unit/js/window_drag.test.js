// The window-drag script in a bare script realm with a small fake document: which presses and
// releases move or toggle the window, which ones the page still sees, and the system's part in it.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(
  path.join(__dirname, '../../../shell/src/orvix/page/scripts/window-drag.js'), 'utf8');

const DRAG = 'plugin:window|start_dragging';
const TOGGLE = 'plugin:window|internal_toggle_maximize';

// A page on the given system, with the script injected. Events bubble from the target to the
// document and then to the window; `seen` records what the page's own listeners on the document
// (added after the script, as a page would) and on the window receive.
function page(os, { reply = 'resolve' } = {}) {
  // Fresh classes for every page, since page script may replace their methods.
  class Element {
    constructor(attributes = {}, parentElement = null) {
      this.attributes = attributes;
      this.parentElement = parentElement;
    }
    getAttribute(name) {
      return Object.hasOwn(this.attributes, name) ? this.attributes[name] : null;
    }
  }
  class Event {
    constructor(type, fields) {
      Object.assign(this, { type, defaultPrevented: false, stopped: false, stoppedNow: false },
        fields);
    }
    preventDefault() { this.defaultPrevented = true; }
    stopPropagation() { this.stopped = true; }
    stopImmediatePropagation() { this.stopped = true; this.stoppedNow = true; }
  }
  const bar = new Element({ 'data-orvix-drag-region': '' });
  const elements = {
    bar,
    'region "drag"': new Element({ 'data-orvix-drag-region': 'drag' }),
    'region "false"': new Element({ 'data-orvix-drag-region': 'false' }),
    'child of the bar': new Element({ class: 'window-controls' }, bar),
    'plain element': new Element(),
    'the document': {},
  };

  const listeners = { document: {}, window: {} };
  const on = (node) => (type, listener) => (listeners[node][type] ??= []).push(listener);
  const invoked = [];
  const context = vm.createContext({
    Element, Event, document: { addEventListener: on('document') },
    addEventListener: on('window'),
    record: (args) => invoked.push(args),
    reply,
  });
  vm.runInContext(`var window = globalThis;
    window.__ORVIX_INTERNALS__ = { invoke(...args) {
      record(args);
      return reply === 'reject'
        ? Promise.reject('Command plugin:window|start_dragging not allowed by ACL')
        : Promise.resolve(null);
    } };`, context);
  vm.runInContext(source.replace('__ORVIX_OS_NAME__', JSON.stringify(os)), context);

  const seen = [];
  for (const node of ['document', 'window']) {
    for (const type of ['mousedown', 'mouseup']) {
      on(node)(type, () => seen.push(node + ' ' + type));
    }
  }

  function dispatch(type, name, fields) {
    const event = new Event(type,
      { target: elements[name], button: 0, detail: 1, clientX: 0, clientY: 0, ...fields });
    for (const node of ['document', 'window']) {
      for (const listener of listeners[node][type] ?? []) {
        listener(event);
        if (event.stoppedNow) break;
      }
      if (event.stopped) break;
    }
    return event;
  }

  // The commands sent so far, each with the arguments it was sent with.
  const sent = () => invoked.map((args) => args.join(' '));
  return { dispatch, sent, seen, listeners, context };
}

test('a press acts only on a region, with the main button, pressed once or twice', () => {
  const rows = [
    // system, target, button, detail, command sent (none when null)
    ['linux', 'bar', 0, 1, DRAG],
    ['linux', 'bar', 0, 2, TOGGLE],
    ['linux', 'bar', 0, 3, null],
    ['linux', 'bar', 0, 0, null],
    ['linux', 'bar', 1, 1, null],
    ['linux', 'bar', 2, 1, null],
    ['linux', 'bar', 2, 2, null],
    ['linux', 'region "drag"', 0, 1, DRAG],
    ['linux', 'region "false"', 0, 1, null],
    ['linux', 'region "false"', 0, 2, null],
    ['linux', 'child of the bar', 0, 1, null],
    ['linux', 'child of the bar', 0, 2, null],
    ['linux', 'plain element', 0, 1, null],
    ['linux', 'the document', 0, 1, null],
    ['macos', 'bar', 0, 1, DRAG],
    ['macos', 'bar', 0, 2, null], // goes on to the page; the toggle waits for the release
    ['macos', 'bar', 0, 3, null],
    ['macos', 'bar', 1, 1, null],
    ['macos', 'region "false"', 0, 1, null],
    ['macos', 'child of the bar', 0, 1, null],
    ['windows', 'bar', 0, 2, TOGGLE],
  ];
  for (const [os, target, button, detail, command] of rows) {
    const row = `${os}, ${target}, button ${button}, detail ${detail}`;
    const p = page(os);
    const event = p.dispatch('mousedown', target, { button, detail });
    assert.deepEqual(p.sent(), command ? [command] : [], row);
    // A press that is acted on is stopped whole; every other one reaches the page untouched.
    assert.equal(event.defaultPrevented, command !== null, row);
    assert.deepEqual(p.seen, command ? [] : ['document mousedown', 'window mousedown'], row);
  }
});

test('on macOS the toggle comes at the second release, only where the second press was', () => {
  const press = { detail: 2, clientX: 40.5, clientY: 12 };
  const rows = [
    // the release's target and fields, and whether it toggles
    ['bar', {}, true],
    ['bar', { clientX: 41.5 }, false],
    ['bar', { clientY: 13 }, false],
    ['bar', { detail: 1 }, false],
    ['bar', { detail: 3 }, false],
    ['bar', { button: 1 }, false],
    ['child of the bar', {}, false],
    ['region "false"', {}, false],
  ];
  for (const [target, fields, toggles] of rows) {
    const row = `${target} ${JSON.stringify(fields)}`;
    const p = page('macos');
    const pressed = p.dispatch('mousedown', 'bar', press);
    assert.equal(pressed.defaultPrevented, false, row);
    const released = p.dispatch('mouseup', target, { ...press, ...fields });
    assert.deepEqual(p.sent(), toggles ? [TOGGLE] : [], row);
    assert.equal(released.defaultPrevented, false, row);
    assert.deepEqual(p.seen,
      ['document mousedown', 'window mousedown', 'document mouseup', 'window mouseup'], row);
  }
});

test('a later double press on macOS is measured from its own second press', () => {
  const p = page('macos');
  p.dispatch('mousedown', 'bar', { detail: 2, clientX: 5, clientY: 5 });
  p.dispatch('mousedown', 'bar', { detail: 2, clientX: 90, clientY: 7 });
  p.dispatch('mouseup', 'bar', { detail: 2, clientX: 5, clientY: 5 });
  assert.deepEqual(p.sent(), []);
  p.dispatch('mouseup', 'bar', { detail: 2, clientX: 90, clientY: 7 });
  assert.deepEqual(p.sent(), [TOGGLE]);
});

test('on other systems a double press toggles at the second press and releases do nothing', () => {
  const p = page('linux');
  assert.equal(p.listeners.document.mouseup.length, 1, 'only the page listens to releases');
  p.dispatch('mousedown', 'bar', { detail: 1, clientX: 3, clientY: 4 });
  p.dispatch('mouseup', 'bar', { detail: 1, clientX: 3, clientY: 4 });
  p.dispatch('mousedown', 'bar', { detail: 2, clientX: 3, clientY: 4 });
  p.dispatch('mouseup', 'bar', { detail: 2, clientX: 3, clientY: 4 });
  assert.deepEqual(p.sent(), [DRAG, TOGGLE]);
  assert.deepEqual(p.seen, ['document mouseup', 'window mouseup', 'document mouseup',
    'window mouseup'], 'the page sees the releases but neither press');
});

test('a refused command is swallowed', async () => {
  const unhandled = [];
  const note = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', note);
  try {
    const p = page('linux', { reply: 'reject' });
    p.dispatch('mousedown', 'bar', { detail: 1 });
    p.dispatch('mousedown', 'bar', { detail: 2 });
    assert.deepEqual(p.sent(), [DRAG, TOGGLE]);
    await new Promise((resolve) => setTimeout(resolve, 10));
  } finally {
    process.off('unhandledRejection', note);
  }
  assert.deepEqual(unhandled, []);
});

test('page script that replaces the DOM methods afterwards does not change the outcome', () => {
  const p = page('linux', { reply: 'reject' });
  vm.runInContext(`
    Element.prototype.getAttribute = () => null;
    Event.prototype.preventDefault = () => {};
    Event.prototype.stopImmediatePropagation = () => {};
    Promise.prototype.then = () => { throw new Error('replaced'); };
    window.__ORVIX_INTERNALS__.invoke = () => { throw new Error('replaced'); };`, p.context);
  const event = p.dispatch('mousedown', 'bar', { detail: 1 });
  assert.deepEqual(p.sent(), [DRAG]);
  assert.equal(event.defaultPrevented, true);
  assert.deepEqual(p.seen, []);
});
