// Runs in the client's own world in every frame. The context menu has no frame information, so the
// main frame finds the frame under the click by its position, and asks that frame to reload itself
// by a message, which works for frames of other sites in other renderers too. A frame accepts the
// request only from its top window.
(function () {
    'use strict';
    if (window !== window.top) {
        window.addEventListener('message', function (event) {
            if (event.source === window.top && event.data && event.data.hvReloadFrame === true)
                location.replace(location.href);
        });
        return;
    }
    window.__hvFrameAt = function (x, y) {
        var element = document.elementFromPoint(x, y);
        return element && (element.tagName === 'IFRAME' || element.tagName === 'FRAME') ? element : null;
    };
})();
