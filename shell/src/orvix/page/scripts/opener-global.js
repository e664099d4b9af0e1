// The opener's part of the public bridge object: `window.__ORVIX__.opener`, read-only, when the
// global API put that object there.
(function () {
  const api = window.__ORVIX__;
  if (!api) return;
  const invoke = window.__ORVIX_INTERNALS__.invoke;
  const opener = Object.freeze({
    async openUrl(url, openWith) {
      await invoke('plugin:opener|open_url', { url, with: openWith });
    },
    async openPath(path, openWith) {
      await invoke('plugin:opener|open_path', { path, with: openWith });
    },
    async revealItemInDir(paths) {
      await invoke('plugin:opener|reveal_item_in_dir',
        { paths: typeof paths === 'string' ? [paths] : paths });
    },
  });
  Object.defineProperty(api, 'opener', { value: opener });
})();
