// Scripts injected before the page's own, standing in for the hosts the page adapts to.
// Each runs in the page, so it must not close over anything outside itself.

// The desktop shell: a public bridge object whose window handle records its calls,
// and the internal invoke object. Its isMaximized answers `window.__maximized` (given
// `{ maximized }` at first) a moment later, or fails when `{ failing: true }` is given; the
// questions are counted, with the most asked at once.
export function shellHost({ maximized = false, failing = false } = {}) {
  window.__hostCalls = [];
  window.__maximized = maximized;
  window.__maximizedQuestions = { asked: 0, inFlight: 0, mostInFlight: 0 };
  const handle = {};
  for (const name of ['minimize', 'toggleMaximize', 'close']) {
    handle[name] = () => {
      window.__hostCalls.push(name);
      return Promise.resolve(null);
    };
  }
  handle.isMaximized = () => {
    const questions = window.__maximizedQuestions;
    questions.asked += 1;
    questions.inFlight += 1;
    questions.mostInFlight = Math.max(questions.mostInFlight, questions.inFlight);
    return new Promise((resolve, reject) => {
      setTimeout(() => {
        questions.inFlight -= 1;
        if (failing) reject(new Error('Command plugin:window|is_maximized not allowed by ACL'));
        else resolve(window.__maximized);
      }, 20);
    });
  };
  window.__ORVIX__ = { window: { getCurrentWindow: () => handle } };
  window.__ORVIX_INTERNALS__ = { invoke: () => Promise.resolve(null) };
}

// A shell that offers only the internal invoke object.
export function internalsOnlyHost() {
  window.__ORVIX_INTERNALS__ = { invoke: () => Promise.resolve(null) };
}

// A mobile host whose haptics plugin records its calls; given "reject" or "throw",
// its `impact` fails that way.
export function mobileHost(impactFailure) {
  window.__hostCalls = [];
  const record = (name) => () => window.__hostCalls.push(name);
  window.Capacitor = {
    Plugins: {
      Haptics: {
        impact(options) {
          window.__hostCalls.push(`impact:${options.style}`);
          if (impactFailure === 'throw') throw new Error('no vibrator');
          if (impactFailure === 'reject') return Promise.reject(new Error('no vibrator'));
          return Promise.resolve();
        },
        selectionStart: record('selectionStart'),
        selectionChanged: record('selectionChanged'),
        selectionEnd: record('selectionEnd'),
      },
    },
  };
}

// Counts the draws from the random source and, while `__randomQueue` holds values,
// replaces the drawn integer with the next of them; otherwise the real source stands.
export function recordedRandom(queue) {
  window.__draws = 0;
  window.__randomQueue = queue;
  const real = crypto.getRandomValues.bind(crypto);
  crypto.getRandomValues = (array) => {
    real(array);
    window.__draws += 1;
    if (window.__randomQueue.length > 0) array[0] = window.__randomQueue.shift();
    return array;
  };
}

// Local storage that cannot be reached at all, or that refuses every write.
export function storageUnavailable() {
  Object.defineProperty(window, 'localStorage', {
    get() {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    },
  });
}

export function storageFull() {
  Storage.prototype.setItem = () => {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  };
}
