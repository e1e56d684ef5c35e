// Starts a worker whose script the UI package holds. A worker's script must come from the page's
// own origin, so the redirect that serves package files from memory would stop it; such a worker
// starts from a script of the page's own that imports the package file, which a worker may load
// from anywhere. Runs at document creation in every frame; asks the client, which holds the
// package, through prompt().
(function () {
    'use strict';
    // Must match kUiPackageWorkerMarker in hv_cef_client_page.cpp.
    const marker = 'hv-ui-package-worker:';
    const ask = window.prompt.bind(window);
    const NativeWorker = window.Worker;
    if (typeof NativeWorker !== 'function')
        return;

    function packageScript(url, options) {
        if (options && options.type === 'module')
            return null;
        let href;
        try {
            href = new URL(String(url), document.baseURI).href;
        } catch (e) {
            return null;
        }
        if (ask(marker, href) !== '1')
            return null;
        // The worker runs from a blob: URL, against which no relative URL resolves: its imports
        // resolve against the script's own URL, as they would in a worker started from it.
        const source = '(function () {' +
            ' const base = ' + JSON.stringify(href) + ';' +
            ' const native = self.importScripts;' +
            ' self.importScripts = function importScripts() {' +
            '  return native.apply(self, Array.prototype.map.call(arguments, u => new URL(String(u), base).href));' +
            ' };' +
            '})();' +
            'importScripts(' + JSON.stringify(href) + ');';
        return URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }

    const Worker = function Worker(url, options) {
        if (!new.target)
            return NativeWorker.apply(this, arguments); // throws as the engine's own does
        const script = packageScript(url, options);
        return script ? new NativeWorker(script, options) : new NativeWorker(...arguments);
    };
    Worker.prototype = NativeWorker.prototype;
    Object.defineProperty(Worker, 'length', { value: NativeWorker.length });
    Object.defineProperty(window, 'Worker', { value: Worker, writable: true, enumerable: false, configurable: true });
})();
