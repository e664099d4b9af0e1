Object.defineProperty(window, 'isOrvix', { value: true });
if (!window.__ORVIX_INTERNALS__) {
  Object.defineProperty(window, '__ORVIX_INTERNALS__', { value: { plugins: {} } });
}
