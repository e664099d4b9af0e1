// Counts the main-button releases and key presses that reach this page, for the shell: a quit
// waits until the page has seen each one its window handed to it, so that what their handlers
// store is stored. It runs in the shell's own script world, where the page can neither read
// the count nor change it, and counts only the events the user made, not those a script
// dispatched. It listens on the window in the capture phase, before anything of the page's, so
// that no handler of the page can keep an event from it. An event counts as it sets out; the
// shell's question is a task of its own, which runs once the page's handlers for it have run.
// A release is counted by its pointer event, which the engine sends for every release it
// delivers, before the mouse event in the same task: a page that cancels "pointerdown" gets no
// "mouseup" at all. Touches are not counted, as the windows count no touch.
(() => {
  let seen = 0;
  const count = (event) => {
    if (!event.isTrusted) return;
    if (event.type === 'keydown' || (event.button === 0 && event.pointerType !== 'touch')) {
      seen += 1;
    }
  };
  addEventListener('pointerup', count, true);
  addEventListener('keydown', count, true);
  globalThis.__ORVIX_INPUT_SEEN__ = () => seen;
})();
