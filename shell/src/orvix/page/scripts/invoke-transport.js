// The invoke transport: `__ORVIX_INTERNALS__.postMessage(message)` sends one call to the shell as
// a JSON text that carries this run's key, and returns the promise of the answer's value. The
// shell writes the key over the placeholder below; it stays in this closure and never passes
// through page script: the text is put together by concatenation, with functions taken before
// the page runs.
(function () {
  const internals = window.__ORVIX_INTERNALS__;
  const send = window.ipc.postMessage;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toBase64 = window.btoa;
  const fromCharCode = String.fromCharCode;
  const isView = ArrayBuffer.isView;
  const isArray = Array.isArray;
  const fromEntries = Object.fromEntries;
  const HeadersOf = window.Headers;
  const indexOf = String.prototype.indexOf;
  const slice = String.prototype.slice;
  const apply = Reflect.apply;
  // The key leads the message: the shell refuses a message from its first bytes. Then this
  // document's address as it is before any page script runs: the shell takes the sender's
  // origin from it, not from whatever the view shows by the time the message arrives.
  const keyLead = '{"key":' + stringify(__ORVIX_KEY__) + ',"url":' + stringify(location.href);

  // An array or a byte buffer given as the whole argument travels as bytes; an array's items
  // become bytes the way a Uint8Array takes them.
  function bytesOf(payload) {
    if (payload instanceof ArrayBuffer) return new Uint8Array(payload);
    if (isView(payload)) return new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
    if (isArray(payload)) return Uint8Array.from(payload);
    return null;
  }

  // JSON.stringify writes a lone surrogate as an escape (\ud800 to \udfff) that no UTF-8
  // reader takes; it becomes U+FFFD, as a text decoder would make it. Paired surrogates are
  // written as they are, so every such escape is a lone one.
  function wellFormed(json) {
    let out = '';
    let from = 0;
    let at = apply(indexOf, json, ['\\']);
    for (; at !== -1; at = apply(indexOf, json, ['\\', at + 2])) {
      if (json[at + 1] === 'u' && json[at + 2] === 'd' && json[at + 3] >= '8') {
        out += apply(slice, json, [from, at]) + '\\ufffd';
        from = at + 6;
      }
    }
    return out + apply(slice, json, [from]);
  }

  function base64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return toBase64(binary);
  }

  function encode(message) {
    const bytes = bytesOf(message.payload);
    const body = bytes
      ? ',"bytes":"' + base64(bytes) + '"'
      : ',"payload":' + wellFormed(stringify(message.payload) ?? 'null');
    const headers = message.options && message.options.headers;
    // Headers gives the names in lower case, whichever form the caller used.
    const extra = headers ? ',"headers":' + stringify(fromEntries(new HeadersOf(headers))) : '';
    return keyLead + ',"cmd":' + wellFormed(stringify(String(message.cmd))) + ',"callback":' +
      (message.callback >>> 0) + ',"error":' + (message.error >>> 0) + body + extra + '}';
  }

  // Settles with the answer's value, or fails with it.
  function settle(answer) {
    const reply = parse(answer);
    if (reply.ok) return reply.value;
    throw reply.value;
  }

  function postMessage(message) {
    let text;
    try {
      text = encode(message);
    } catch (e) {
      return Promise.reject(e);
    }
    return send(text).then(settle, (e) => {
      throw e instanceof Error ? e.message : e;
    });
  }

  Object.defineProperty(internals, 'postMessage', { value: postMessage });
})();
