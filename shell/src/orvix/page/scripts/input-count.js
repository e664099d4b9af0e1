// Counts the main-button releases and key presses that reach this page, for the shell: a quit
// waits until the page has seen each one its window handed to it, so that what their handlers
// store is stored. It runs in the shell's own script world, where the page can neither read
// the count nor change it, and counts only the events the user made, not those a script
// dispatched. It listens on the window in the capture phase, before anything of the page's, so
// that no handler of the page can keep an event from it. An event counts as it sets out; the
// shell's question is a task of its own, which runs once the page's handlers for it have run.
(() => {
  let seen = 0;
  const count = (event) => {
    if (event.isTrusted && (event.type === 'keydown' || event.button === 0)) seen += 1;
  };
  addEventListener('mouseup', count, true);
  addEventListener('keydown', count, true);
  globalThis.__ORVIX_INPUT_SEEN__ = () => seen;
})();
