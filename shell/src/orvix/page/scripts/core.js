// The core of the page's bridge: the pattern descriptor, the `ipc` dispatcher, the callback
// table, `invoke`, `convertFileSrc`, and the function through which the shell delivers events.
(function () {
  const internals = window.__ORVIX_INTERNALS__;
  const define = (object, name, value) => Object.defineProperty(object, name, { value });

  define(window, '__ORVIX_PATTERN__', Object.freeze({ pattern: __ORVIX_PATTERN_NAME__ }));

  // Every message goes to the transport, whose promise settles with the shell's answer.
  // Calls made before it is there wait, in call order, and later calls queue behind them
  // until the waiting ones are sent.
  const waiting = [];
  let poll = null;
  function ipc(message) {
    if (waiting.length === 0 && typeof internals.postMessage === 'function') {
      return internals.postMessage(message);
    }
    return new Promise((resolve, reject) => {
      waiting.push({ message, resolve, reject });
      if (poll !== null) return;
      poll = setInterval(() => {
        if (typeof internals.postMessage !== 'function') return;
        clearInterval(poll);
        poll = null;
        for (let i = 0; i < waiting.length; i++) {
          const call = waiting[i];
          internals.postMessage(call.message).then(call.resolve, call.reject);
        }
        waiting.length = 0;
      }, 50);
    });
  }

  // Callback ids are unsigned 32-bit numbers, counted on from a random start.
  const callbacks = new Map();
  let lastId = crypto.getRandomValues(new Uint32Array(1))[0];

  function transformCallback(callback, once = false) {
    const id = nextId();
    callbacks.set(id, (data) => {
      if (once) callbacks.delete(id);
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) return callback(data);
    console.warn('[orvix] no callback with id ' + id +
      '; its reply is dropped (was the page reloaded while the command ran?)');
  }

  // The answer to each message comes back with that message, so a call needs no entry in
  // the callback table; its two ids still travel with it, counted from the same source.
  function nextId() {
    do {
      lastId = (lastId + 1) >>> 0;
    } while (callbacks.has(lastId));
    return lastId;
  }

  function invoke(cmd, args = {}, options) {
    const callback = nextId();
    const error = nextId();
    return ipc({ cmd, callback, error, payload: args, options });
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return protocol + '://localhost/' + encodeURIComponent(filePath);
  }

  // The shell hands an event to one listener, named by its callback id. An event may cross the
  // listener's removal on its way, so a missing listener is no fault and needs no warning.
  function dispatchEvent(event, handler) {
    const listener = callbacks.get(handler);
    if (listener) listener(event);
  }

  define(internals, 'ipc', ipc);
  define(internals, 'callbacks', callbacks);
  define(internals, 'transformCallback', transformCallback);
  define(internals, 'unregisterCallback', unregisterCallback);
  define(internals, 'runCallback', runCallback);
  define(internals, 'invoke', invoke);
  define(internals, 'convertFileSrc', convertFileSrc);
  define(internals, 'dispatchEvent', dispatchEvent);
})();
