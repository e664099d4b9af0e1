Object.defineProperty(window.__ORVIX_INTERNALS__.plugins, 'path', {
  value: Object.freeze({ sep: '/', delimiter: ':' }),
});
