// Links that leave the app: a main-button click on a web, mail or phone link that would open a
// new browsing context (target "_blank", or Control or Shift held) goes to the desktop's default
// handler instead of the web view. The listener is on the window, so a page's own listener on
// the link or the document that prevents the default action keeps the click for itself.
(function () {
  // Taken now, before any page script could replace them.
  const invoke = window.__ORVIX_INTERNALS__.invoke;
  const URLType = URL;
  const composedPath = Event.prototype.composedPath;
  const preventDefault = Event.prototype.preventDefault;
  const then = Promise.prototype.then;
  const ignore = () => {};

  function anchorOf(event) {
    const path = composedPath.call(event);
    for (let i = 0; i < path.length; i++) {
      if (path[i].tagName === 'A') return path[i];
    }
    return null;
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = anchorOf(event);
    if (!anchor || !anchor.href) return;
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URLType(anchor.href);
    } catch (e) {
      return;
    }
    const scheme = url.protocol;
    if (scheme !== 'http:' && scheme !== 'https:' && scheme !== 'mailto:' && scheme !== 'tel:') {
      return;
    }
    preventDefault.call(event);
    // Not waited for: a refused or failed open leaves the page as it is.
    then.call(invoke('plugin:opener|open_url', { url: url.href }), ignore, ignore);
  });
})();
