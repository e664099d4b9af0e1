window.print = function () {
  return window.__ORVIX_INTERNALS__.invoke('plugin:webview|print');
};
