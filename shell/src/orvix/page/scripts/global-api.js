// The public bridge object `window.__ORVIX__`: small wrappers over `invoke`, one namespace per
// built-in group. Namespaces whose groups the page has no wrappers for yet are empty; their
// commands stay reachable through `core.invoke`.
(function () {
  const internals = window.__ORVIX_INTERNALS__;
  const invoke = (cmd, args, options) => internals.invoke(cmd, args, options);
  const command = (group) => (name, args) => invoke('plugin:' + group + '|' + name, args);
  const snakeCase = (name) => name.replace(/[A-Z]/g, (letter) => '_' + letter.toLowerCase());

  const core = {
    invoke,
    transformCallback: (callback, once) => internals.transformCallback(callback, once),
    convertFileSrc: (filePath, protocol) => internals.convertFileSrc(filePath, protocol),
  };

  const appCommand = command('app');
  const app = {
    getName: () => appCommand('name'),
    getVersion: () => appCommand('version'),
    getOrvixVersion: () => appCommand('orvix_version'),
    getIdentifier: () => appCommand('identifier'),
    getBundleType: () => appCommand('bundle_type'),
  };

  // Sizes and positions in logical (CSS) or physical (device) pixels.
  class LogicalSize {
    constructor(width, height) { Object.assign(this, { type: 'Logical', width, height }); }
    toLogical() { return this; }
    toPhysical(scale) { return new PhysicalSize(this.width * scale, this.height * scale); }
  }
  class PhysicalSize {
    constructor(width, height) { Object.assign(this, { type: 'Physical', width, height }); }
    toLogical(scale) { return new LogicalSize(this.width / scale, this.height / scale); }
    toPhysical() { return this; }
  }
  class LogicalPosition {
    constructor(x, y) { Object.assign(this, { type: 'Logical', x, y }); }
    toLogical() { return this; }
    toPhysical(scale) { return new PhysicalPosition(this.x * scale, this.y * scale); }
  }
  class PhysicalPosition {
    constructor(x, y) { Object.assign(this, { type: 'Physical', x, y }); }
    toLogical(scale) { return new LogicalPosition(this.x / scale, this.y / scale); }
    toPhysical() { return this; }
  }
  const dpi = { LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition };

  // listen answers a function that removes the listener again.
  const event = {
    async listen(name, handler, options = {}) {
      const id = internals.transformCallback(handler);
      const eventId = await invoke('plugin:event|listen',
        { event: name, target: options.target, handler: id });
      return () => {
        internals.unregisterCallback(id);
        return window.__ORVIX_EVENT_PLUGIN_INTERNALS__.unregisterListener(name, eventId);
      };
    },
    async once(name, handler, options) {
      let unlisten = null;
      let fired = false;
      unlisten = await event.listen(name, (e) => {
        if (fired) return;
        fired = true;
        if (unlisten) unlisten();
        handler(e);
      }, options);
      if (fired) unlisten(); // it fired before listen had answered
      return unlisten;
    },
    emit: (name, payload) => invoke('plugin:event|emit', { event: name, payload }),
    emitTo: (target, name, payload) =>
      invoke('plugin:event|emit_to', { target, event: name, payload }),
  };

  const pathCommand = command('path');
  const path = {
    sep: () => internals.plugins.path.sep,
    delimiter: () => internals.plugins.path.delimiter,
    basename: (p, ext) => pathCommand('basename', { path: p, ext }),
    dirname: (p) => pathCommand('dirname', { path: p }),
    extname: (p) => pathCommand('extname', { path: p }),
    isAbsolute: (p) => pathCommand('is_absolute', { path: p }),
    join: (...paths) => pathCommand('join', { paths }),
    normalize: (p) => pathCommand('normalize', { path: p }),
    resolve: (...paths) => pathCommand('resolve', { paths }),
    resolveResource: (p) => pathCommand('resolve_directory', { directory: 'resource', path: p }),
  };
  // homeDir(), appDataDir(), ...
  for (const directory of ['home', 'data', 'localData', 'cache', 'config', 'runtime', 'temp',
    'audio', 'desktop', 'document', 'download', 'picture', 'public', 'template', 'video',
    'resource', 'appData', 'appLocalData', 'appCache', 'appConfig', 'appLog']) {
    path[directory + 'Dir'] = () => pathCommand('resolve_directory', { directory });
  }

  // A window handle: each method sends its command with the handle's label.
  const windowMethods = ['minimize', 'toggleMaximize', 'close', 'startDragging', 'title',
    'innerSize', 'outerSize', 'innerPosition', 'outerPosition', 'scaleFactor', 'isFullscreen',
    'isMinimized', 'isMaximized', 'isFocused', 'isDecorated', 'isResizable', 'isMaximizable',
    'isMinimizable', 'isClosable', 'isVisible', 'isEnabled', 'theme', 'isAlwaysOnTop',
    'currentMonitor', 'primaryMonitor', 'availableMonitors', 'cursorPosition']
    .concat(['center', 'show', 'hide', 'setFocus', 'maximize', 'unmaximize', 'unminimize',
      'destroy'])
    .map((method) => [method, 'plugin:window|' + snakeCase(method)]);
  // Setters taking one value: setTitle('…'), setSize(new LogicalSize(400, 300)), …
  const windowSetters = ['setTitle', 'setSize', 'setMinSize', 'setMaxSize',
    'setSizeConstraints', 'setPosition', 'setFullscreen', 'setAlwaysOnTop',
    'setAlwaysOnBottom', 'setResizable', 'setMaximizable', 'setMinimizable', 'setClosable',
    'setDecorations', 'setShadow', 'setSkipTaskbar', 'setTheme', 'requestUserAttention',
    'setCursorIcon', 'setCursorVisible', 'setCursorGrab', 'setCursorPosition',
    'setIgnoreCursorEvents', 'setFocusable', 'setEnabled', 'setVisibleOnAllWorkspaces',
    'startResizeDragging']
    .map((method) => [method, 'plugin:window|' + snakeCase(method)]);
  function windowHandle(label) {
    const handle = { label };
    for (const [method, cmd] of windowMethods) handle[method] = () => invoke(cmd, { label });
    for (const [method, cmd] of windowSetters) {
      handle[method] = (value) => invoke(cmd, { label, value: value === undefined ? null : value });
    }
    handle.setBackgroundColor = (color) =>
      invoke('plugin:window|set_background_color', { label, color: color === undefined ? null : color });
    return handle;
  }
  const window_ = {
    getCurrentWindow: () => windowHandle(internals.metadata.currentWindow.label),
    getAllWindows: () =>
      invoke('plugin:window|get_all_windows').then((labels) => labels.map(windowHandle)),
    // The handle of another window by its label; it sends nothing until used.
    getWindow: (label) => windowHandle(label),
    // Opens a window of the app's own pages: createWindow('second', { url: 'second.html' }).
    createWindow: (label, options = {}) =>
      invoke('plugin:window|create', { options: Object.assign({}, options, { label }) })
        .then(() => windowHandle(label)),
  };

  function webviewHandle(label) {
    const command = (name, args = {}) =>
      invoke('plugin:webview|' + name, Object.assign({ label }, args));
    return {
      label,
      print: () => command('print'),
      position: () => command('webview_position'),
      size: () => command('webview_size'),
      show: () => command('webview_show'),
      hide: () => command('webview_hide'),
      close: () => command('webview_close'),
      setZoom: (value) => command('set_webview_zoom', { value }),
      setBackgroundColor: (color) =>
        command('set_webview_background_color', { color: color === undefined ? null : color }),
      setFocus: () => command('set_webview_focus'),
      setSize: (value) => command('set_webview_size', { value }),
      setPosition: (value) => command('set_webview_position', { value }),
      clearAllBrowsingData: () => command('clear_all_browsing_data'),
    };
  }
  const webview = {
    getCurrentWebview: () => webviewHandle(internals.metadata.currentWebview.label),
    getAllWebviews: () => invoke('plugin:webview|get_all_webviews'),
  };
  // The window handle with the web view's methods beside its own.
  const webviewWindowHandle = (label) => {
    const { position, size, print, setZoom, clearAllBrowsingData } = webviewHandle(label);
    return Object.assign(windowHandle(label), { position, size, print, setZoom,
      clearAllBrowsingData });
  };
  const webviewWindow = {
    getCurrentWebviewWindow: () => webviewWindowHandle(internals.metadata.currentWindow.label),
    createWebviewWindow: (label, options = {}) =>
      invoke('plugin:webview|create_webview_window',
        { options: Object.assign({}, options, { label }) })
        .then(() => webviewWindowHandle(label)),
  };

  window.__ORVIX__ = {
    app, core, dpi, event, image: {}, menu: {}, mocks: {}, path, tray: {}, webview,
    webviewWindow, window: window_,
  };
})();
