// The injected scripts run in order in a bare script realm whose "ipc" message handler is a fake
// shell: the messages they send, the key they carry and hide, the read-only globals, the queue
// before the transport, reply routing and the public bridge object's commands.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const scriptDir = path.join(__dirname, '../../../shell/src/orvix/page/scripts');
const read = (name) => fs.readFileSync(path.join(scriptDir, name), 'utf8');
const KEY = '00112233445566778899aabbccddeeff';

const metadata = `Object.defineProperty(window.__ORVIX_INTERNALS__, 'metadata', { value: {
  currentWindow: { label: "main" }, currentWebview: { label: "main" } } });`;
const service = (name) => '(function () { ' + read(name) + ' })();';

// The sequence as the shell assembles it; `transport: false` leaves the transport out.
function sequence({ transport = true } = {}) {
  return [
    read('message-bridge.js').replace('__ORVIX_HANDLER__', JSON.stringify('ipc')),
    read('stub.js'),
    transport ? read('invoke-transport.js').replace('__ORVIX_KEY__', JSON.stringify(KEY)) : '',
    metadata,
    read('core.js').replace('__ORVIX_PATTERN_NAME__', JSON.stringify('brownfield')),
    service('path-service.js'),
    service('event-service.js'),
    service('window-drag.js').replace('__ORVIX_OS_NAME__', JSON.stringify('linux')),
    service('webview-service.js'),
    read('global-api.js'),
  ];
}

// A page whose shell answers each message with reply(message) (an object { ok, value }).
function page({ reply = () => ({ ok: true, value: null }), transport = true } = {}) {
  const sent = [];
  const warnings = [];
  const handler = {
    postMessage(text) {
      sent.push(JSON.parse(text));
      return Promise.resolve(JSON.stringify(reply(JSON.parse(text))));
    },
  };
  const context = vm.createContext({
    webkit: { messageHandlers: { ipc: handler } },
    console: { warn: (text) => warnings.push(text) },
    crypto, setInterval, clearInterval, btoa, Headers, Event,
    // Enough of a document for the window-drag support to install its listeners.
    Element: class Element { getAttribute() { return null; } },
    document: { addEventListener() {} },
    location: { href: 'orvix://localhost/' },
  });
  vm.runInContext('var window = globalThis;', context);
  for (const script of sequence({ transport })) vm.runInContext(script, context);
  // Results are copied into this realm, so that deep equality does not trip over prototypes.
  const copy = (value) => (value === undefined ? value : structuredClone(value));
  // A promise may come from either realm: the fake shell's answers are this realm's.
  const run = (code) => {
    const value = vm.runInContext(code, context);
    return value && typeof value.then === 'function' ? value.then(copy) : copy(value);
  };
  return { sent, warnings, handler, run };
}

const settled = () => new Promise((resolve) => setImmediate(resolve));

test('invoke sends one message with the key and settles with the answer', async () => {
  const p = page({ reply: (m) => (m.cmd === 'greet'
    ? { ok: true, value: 'Hello, ' + m.payload.name }
    : { ok: false, value: 'Command ' + m.cmd + ' not found' }) });
  assert.equal(await p.run(`__ORVIX_INTERNALS__.invoke('greet', { name: 'Kāvo "q"' })`),
    'Hello, Kāvo "q"');
  await assert.rejects(p.run(`__ORVIX_INTERNALS__.invoke('Greet')`), (e) => e === 'Command Greet not found');
  assert.equal(p.sent.length, 2);
  const [first, second] = p.sent;
  assert.deepEqual(Object.keys(first), ['key', 'url', 'cmd', 'callback', 'error', 'payload']);
  assert.equal(first.key, KEY);
  assert.equal(first.url, 'orvix://localhost/', "the document's address, read at its start");
  assert.deepEqual(first.payload, { name: 'Kāvo "q"' });
  assert.deepEqual(second.payload, {}, 'arguments default to an empty object');
  for (const m of p.sent) {
    assert.ok(Number.isInteger(m.callback) && m.callback >= 0 && m.callback < 2 ** 32);
    assert.notEqual(m.callback, m.error);
  }
  assert.equal(p.run('__ORVIX_INTERNALS__.callbacks.size'), 0, 'both ids go once settled');
});

test('arrays and byte buffers travel as base64 bytes; headers in lower case', async () => {
  const p = page();
  await p.run(`(async () => {
    const { invoke } = __ORVIX_INTERNALS__;
    await invoke('a', [1, 2, 300, 'x']);
    await invoke('b', new Uint8Array([9, 250, 251, 252, 7]).subarray(1, 4));
    await invoke('c', new Uint16Array([0x0201]).buffer);
    await invoke('d', []);
    await invoke('e', { v: 1n }).catch((e) => { globalThis.encodeError = e; });
    await invoke('f', {}, { headers: { 'X-Channel': '7' } });
    await invoke('g', undefined, { headers: [['Accept', 'text/plain']] });
  })()`);
  assert.deepEqual(p.sent.map((m) => [m.cmd, m.bytes, m.payload]), [
    ['a', Buffer.from([1, 2, 44, 0]).toString('base64'), undefined],
    ['b', Buffer.from([250, 251, 252]).toString('base64'), undefined],
    ['c', Buffer.from([1, 2]).toString('base64'), undefined],
    ['d', '', undefined],
    ['f', undefined, {}],
    ['g', undefined, {}],
  ]);
  assert.equal(p.run('encodeError.name'), 'TypeError', 'an unencodable call rejects, unsent');
  assert.deepEqual(p.sent[4].headers, { 'x-channel': '7' });
  assert.deepEqual(p.sent[5].headers, { accept: 'text/plain' });
});

test('lone surrogates travel as U+FFFD; pairs and escaped backslashes are kept', async () => {
  const p = page();
  await p.run(String.raw`__ORVIX_INTERNALS__.invoke('gr\uDC00eet', {
    high: 'a\uD800b', low: '\uDFFF', pair: '\uD83D\uDE00', end: 'x\uDBFF',
    text: '\\uD800', [String.fromCharCode(0xD801)]: 1 })`);
  assert.equal(p.sent.length, 1);
  assert.equal(p.sent[0].cmd, 'gr\uFFFDeet');
  assert.deepEqual(p.sent[0].payload, {
    high: 'a\uFFFDb', low: '\uFFFD', pair: '\uD83D\uDE00', end: 'x\uFFFD',
    text: '\\uD800', '\uFFFD': 1,
  });
});

test('the key cannot be read by page script', async () => {
  const p = page();
  const found = await p.run(`(async () => {
    const seen = [];
    Object.prototype.toJSON = function () { seen.push(Object.values(this).join(' ')); return this; };
    const stringify = JSON.stringify;
    JSON.stringify = (...args) => { const t = stringify(...args); seen.push(t); return t; };
    String.prototype.concat = function (...a) { seen.push(String(this)); return a.join(''); };
    window.webkit.messageHandlers.ipc.postMessage = (t) => { seen.push(t); return Promise.resolve('{}'); };
    await __ORVIX_INTERNALS__.invoke('greet', { name: 'x' });
    delete Object.prototype.toJSON;
    JSON.stringify = stringify;
    const texts = [...seen];
    const walk = (object) => {
      for (const name of Reflect.ownKeys(object)) {
        const value = Object.getOwnPropertyDescriptor(object, name).value;
        if (typeof value === 'function') texts.push(Function.prototype.toString.call(value));
        if (typeof value === 'string') texts.push(value);
      }
    };
    [window, __ORVIX_INTERNALS__, window.ipc, __ORVIX_INTERNALS__.plugins, __ORVIX__.core].forEach(walk);
    return texts.filter((t) => t.includes(${JSON.stringify(KEY)}));
  })()`);
  assert.deepEqual(found, []);
  assert.equal(p.sent.length, 1, 'the message still went to the shell, not the replacement');
  assert.equal(p.sent[0].key, KEY);
});

test('the globals defined by the sequence cannot be replaced', () => {
  const p = page();
  const report = p.run(`(() => {
    const internals = window.__ORVIX_INTERNALS__;
    const places = [
      [window, ['ipc', '__ORVIX_INTERNALS__', '__ORVIX_PATTERN__', '__ORVIX_EVENT_PLUGIN_INTERNALS__', 'isOrvix']],
      [internals, ['postMessage', 'metadata', 'ipc', 'callbacks', 'transformCallback',
        'unregisterCallback', 'runCallback', 'invoke', 'convertFileSrc', 'dispatchEvent']],
      [internals.plugins, ['path']],
    ];
    const problems = [];
    for (const [object, names] of places) {
      for (const name of names) {
        const before = object[name];
        if (before === undefined) { problems.push(name + ' missing'); continue; }
        try { object[name] = 1; } catch (e) {}
        try { delete object[name]; } catch (e) {}
        try { Object.defineProperty(object, name, { value: 2 }); } catch (e) {}
        if (object[name] !== before) problems.push(name + ' replaced');
        if (Object.keys(object).includes(name)) problems.push(name + ' enumerable');
      }
    }
    for (const frozen of [window.ipc, window.__ORVIX_PATTERN__, internals.plugins.path,
      window.__ORVIX_EVENT_PLUGIN_INTERNALS__]) {
      if (!Object.isFrozen(frozen)) problems.push('not frozen: ' + Object.keys(frozen));
    }
    return problems;
  })()`);
  assert.deepEqual(report, []);
  assert.equal(p.run('__ORVIX_PATTERN__.pattern'), 'brownfield');
  assert.deepEqual(p.run('[__ORVIX_INTERNALS__.plugins.path.sep, __ORVIX_INTERNALS__.plugins.path.delimiter]'), ['/', ':']);
  // Plain assignments: the opener's script adds to __ORVIX__ after the sequence.
  assert.equal(p.run('window.__ORVIX__.opener = 1; window.__ORVIX__.opener'), 1);
  assert.deepEqual(p.run('Object.keys(__ORVIX__).sort()'), ['app', 'core', 'dpi', 'event', 'image',
    'menu', 'mocks', 'opener', 'path', 'tray', 'webview', 'webviewWindow', 'window']);
});

test('calls made before the transport exists are sent in call order once it does', async () => {
  const p = page({ transport: false });
  p.run(`globalThis.order = [];
    for (const name of ['a', 'b']) __ORVIX_INTERNALS__.invoke(name).then(() => order.push(name));`);
  await new Promise((resolve) => setTimeout(resolve, 120));
  assert.equal(p.sent.length, 0);
  p.run(`Object.defineProperty(__ORVIX_INTERNALS__, 'postMessage', { value: (m) => {
      globalThis.received = (globalThis.received || []).concat(m.cmd);
      return Promise.resolve(null);
    } });
    __ORVIX_INTERNALS__.invoke('c').then(() => order.push('c'));`);
  assert.equal(p.run('globalThis.received'), undefined, 'c waits behind a and b');
  await new Promise((resolve) => setTimeout(resolve, 120));
  await settled();
  assert.deepEqual(p.run('received'), ['a', 'b', 'c']);
  assert.deepEqual(p.run('order'), ['a', 'b', 'c']);
});

test('a reply for a gone callback warns; an event for a gone listener does not', async () => {
  const p = page();
  p.run('__ORVIX_INTERNALS__.runCallback(12345, "late")');
  p.run('__ORVIX_INTERNALS__.dispatchEvent({ event: "e", id: 1, payload: null }, 12345)');
  assert.equal(p.warnings.length, 1);
  assert.match(p.warnings[0], /12345/);
  assert.equal(p.run(`(() => {
    let got = 0;
    const id = __ORVIX_INTERNALS__.transformCallback(() => got++, true);
    __ORVIX_INTERNALS__.runCallback(id);
    __ORVIX_INTERNALS__.runCallback(id);
    return got;
  })()`), 1, 'a once callback runs once');
});

test('the public bridge object sends the commands of its groups', async () => {
  let eventId = 40;
  const p = page({ reply: (m) => ({ ok: true, value: m.cmd === 'plugin:event|listen' ? ++eventId : null }) });
  const sentBy = async (code) => {
    p.sent.length = 0;
    await p.run(`(async () => { ${code} })()`);
    return p.sent.map((m) => [m.cmd, m.payload]);
  };
  assert.deepEqual(await sentBy('globalThis.w = __ORVIX__.window.getCurrentWindow();'), []);
  assert.equal(p.run('w.label'), 'main');
  assert.deepEqual(await sentBy(`await w.minimize(); await w.toggleMaximize(); await w.close();
    await w.startDragging(); await w.isAlwaysOnTop(); await w.innerSize(); await w.cursorPosition();`), [
    ['plugin:window|minimize', { label: 'main' }],
    ['plugin:window|toggle_maximize', { label: 'main' }],
    ['plugin:window|close', { label: 'main' }],
    ['plugin:window|start_dragging', { label: 'main' }],
    ['plugin:window|is_always_on_top', { label: 'main' }],
    ['plugin:window|inner_size', { label: 'main' }],
    ['plugin:window|cursor_position', { label: 'main' }],
  ]);
  // Setters and other windows by label; windows opened with their label in the description.
  assert.deepEqual(await sentBy(`await w.setTitle('t');
    await w.setSize(new __ORVIX__.dpi.LogicalSize(4, 3)); await w.setBackgroundColor([1, 2, 3]);
    await w.requestUserAttention(); const o = __ORVIX__.window.getWindow('other'); await o.hide();
    await o.destroy(); await __ORVIX__.window.createWindow('third', { url: 'third.html' });
    await __ORVIX__.webviewWindow.createWebviewWindow('fourth', {});
    await __ORVIX__.webview.getCurrentWebview().setZoom(2);`), [
    ['plugin:window|set_title', { label: 'main', value: 't' }],
    ['plugin:window|set_size', { label: 'main', value: { type: 'Logical', width: 4, height: 3 } }],
    ['plugin:window|set_background_color', { label: 'main', color: [1, 2, 3] }],
    ['plugin:window|request_user_attention', { label: 'main', value: null }],
    ['plugin:window|hide', { label: 'other' }],
    ['plugin:window|destroy', { label: 'other' }],
    ['plugin:window|create', { options: { url: 'third.html', label: 'third' } }],
    ['plugin:webview|create_webview_window', { options: { label: 'fourth' } }],
    ['plugin:webview|set_webview_zoom', { label: 'main', value: 2 }],
  ]);
  assert.deepEqual(await sentBy(`await __ORVIX__.app.getOrvixVersion();
    await __ORVIX__.path.join('a', 'b'); await __ORVIX__.path.basename('/a.txt', '.txt');
    await __ORVIX__.path.appDataDir(); await window.print();
    await __ORVIX__.event.emitTo('main', 'e', 5);`), [
    ['plugin:app|orvix_version', {}],
    ['plugin:path|join', { paths: ['a', 'b'] }],
    ['plugin:path|basename', { path: '/a.txt', ext: '.txt' }],
    ['plugin:path|resolve_directory', { directory: 'appData' }],
    ['plugin:webview|print', {}],
    ['plugin:event|emit_to', { target: 'main', event: 'e', payload: 5 }],
  ]);

  // listen registers a callback that the shell's dispatch reaches; unlisten removes both sides.
  const listened = await sentBy(`globalThis.got = [];
    globalThis.stop = await __ORVIX__.event.listen('e', (event) => got.push(event.payload));
    globalThis.stopOnce = await __ORVIX__.event.once('e', (event) => got.push('once'));`);
  const handlers = listened.map(([, args]) => args.handler);
  assert.deepEqual(listened, [
    ['plugin:event|listen', { event: 'e', handler: handlers[0] }],
    ['plugin:event|listen', { event: 'e', handler: handlers[1] }],
  ]);
  const deliver = (payload) => handlers.forEach((h, i) => p.run(
    `__ORVIX_INTERNALS__.dispatchEvent(${JSON.stringify({ event: 'e', id: 41 + i, payload })}, ${h})`));
  deliver(1);
  deliver(2);
  await settled();
  assert.deepEqual(p.run('got'), [1, 'once', 2]);
  assert.deepEqual(await sentBy('await stop();'), [['plugin:event|unlisten', { event: 'e', eventId: 41 }]]);
  deliver(3);
  assert.deepEqual(p.run('got'), [1, 'once', 2]);
});
