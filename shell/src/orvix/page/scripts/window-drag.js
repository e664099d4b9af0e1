// Moving the window by the page's own title bar: a main-button press on an element that carries
// data-orvix-drag-region (any value but "false") starts a native move, a double press toggles
// maximize. Only the pressed element itself counts, never its ancestors, so the bar's buttons
// stay ordinary buttons. The listeners sit on the document, so they run before any listener the
// page puts on the window. The shell writes the system name over the placeholder below.
(function () {
  const osName = __ORVIX_OS_NAME__;
  // Taken now, before any page script could replace them.
  const invoke = window.__ORVIX_INTERNALS__.invoke;
  const ElementType = Element;
  const getAttribute = Element.prototype.getAttribute;
  const preventDefault = Event.prototype.preventDefault;
  const stopImmediatePropagation = Event.prototype.stopImmediatePropagation;
  const then = Promise.prototype.then;
  const ignore = () => {};

  function isRegion(target) {
    if (!(target instanceof ElementType)) return false;
    const value = getAttribute.call(target, 'data-orvix-drag-region');
    return value !== null && value !== 'false';
  }

  // Replies are not waited for: a refused or failed command simply leaves the window as it was.
  function send(cmd) {
    then.call(invoke(cmd), ignore, ignore);
  }

  // On macOS the second press of a double press goes on to the page, and the toggle waits for
  // its release, which only counts where the press was: a double press that turns into a move
  // does not toggle.
  const togglesOnRelease = osName === 'macos';
  let pressX = 0;
  let pressY = 0;

  document.addEventListener('mousedown', (event) => {
    const count = event.detail;
    if (event.button !== 0 || (count !== 1 && count !== 2) || !isRegion(event.target)) return;
    if (togglesOnRelease && count === 2) {
      pressX = event.clientX;
      pressY = event.clientY;
      return;
    }
    preventDefault.call(event);
    stopImmediatePropagation.call(event);
    send(count === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging');
  });

  if (togglesOnRelease) {
    document.addEventListener('mouseup', (event) => {
      if (event.button === 0 && event.detail === 2 && isRegion(event.target) &&
        event.clientX === pressX && event.clientY === pressY) {
        send('plugin:window|internal_toggle_maximize');
      }
    });
  }
})();
