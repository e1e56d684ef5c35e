// Tells the client the name a page gives a window it opens (window.open's second argument, a link's
// target), which the engine does not report with the new window. The client pairs the name with the
// URL of the next new window the page asks for. Runs at document creation in every frame.
(function () {
    'use strict';
    // Must match kPopupNameMarker in hv_cef_client_page.cpp.
    const marker = 'hv-popup-name:';
    const ask = window.prompt.bind(window);
    const nativeOpen = window.open;

    function record(url, name) {
        let href;
        try {
            href = new URL(String(url), document.baseURI).href;
        } catch (e) {
            return;
        }
        ask(marker, JSON.stringify({url: href, name: String(name)}));
    }

    window.open = function (url, name) {
        if (url !== undefined && url !== null && String(url) !== '')
            record(url, name === undefined || name === null ? '' : name);
        return nativeOpen.apply(this, arguments);
    };

    const keywords = ['', '_self', '_parent', '_top'];
    window.addEventListener('click', function (event) {
        const link = event.target instanceof Element ? event.target.closest('a[href][target], area[href][target]') : null;
        if (!link || keywords.includes(link.target.toLowerCase()))
            return;
        record(link.href, link.target);
    }, true);
})();
