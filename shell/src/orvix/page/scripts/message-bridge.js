// The web view's message bridge: `window.ipc.postMessage(text)` hands the text to the shell's
// script-message handler, whose name the shell writes over the placeholder below, and returns
// the promise of the shell's answer. The handler's function is taken now, before any page
// script can replace it.
(function () {
  const handler = window.webkit.messageHandlers[__ORVIX_HANDLER__];
  const post = handler.postMessage.bind(handler);
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({ postMessage: (text) => post(text) }),
  });
})();
