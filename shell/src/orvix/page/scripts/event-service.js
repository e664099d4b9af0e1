// Removes a listener from the shell's registry: `event` is its event name, `eventId` the id
// that listening answered.
Object.defineProperty(window, '__ORVIX_EVENT_PLUGIN_INTERNALS__', {
  value: Object.freeze({
    unregisterListener(event, eventId) {
      return window.__ORVIX_INTERNALS__.invoke('plugin:event|unlisten', { event, eventId });
    },
  }),
});
