// Runs in the client's own world in every frame. The context menu has no frame information, so the
// main frame finds the frame under the click by its position and passes the point on to it by a
// message, in the frame's own coordinates; a frame with a frame of its own under the point passes it
// on again, the innermost one reloads itself. Messages work for frames of other sites in other
// renderers too. A frame takes the request only from its parent, which could reload it anyway.
(function () {
    'use strict';
    function frameAt(x, y) {
        var element = document.elementFromPoint(x, y);
        return element && (element.tagName === 'IFRAME' || element.tagName === 'FRAME') ? element : null;
    }
    // Sends the point on to `frame`; false when it has no window to take it.
    function passOn(frame, x, y) {
        if (!frame.contentWindow)
            return false;
        var box = frame.getBoundingClientRect();
        var style = getComputedStyle(frame);
        var left = box.left + frame.clientLeft + parseFloat(style.paddingLeft);
        var top = box.top + frame.clientTop + parseFloat(style.paddingTop);
        frame.contentWindow.postMessage({hvReloadFrameAt: [x - left, y - top]}, '*');
        return true;
    }
    if (window !== window.top) {
        window.addEventListener('message', function (event) {
            var at = event.data && event.data.hvReloadFrameAt;
            if (event.source !== window.parent || !Array.isArray(at) || at.length !== 2)
                return;
            var inner = frameAt(at[0], at[1]);
            if (!inner || !passOn(inner, at[0], at[1]))
                location.replace(location.href);
        });
        return;
    }
    window.__hvFrameAt = frameAt;
    window.__hvReloadFrameAt = function (x, y) {
        var frame = frameAt(x, y);
        if (frame)
            passOn(frame, x, y);
    };
})();
