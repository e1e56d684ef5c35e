// Runs in the client's own world in every frame, and reloads frames for the context menu and for
// reloadIframe. The context menu has no frame information, so the main frame finds the frame under
// the click by its position and passes the point on to it by a message, in the frame's own
// coordinates; a frame with a frame of its own under the point passes it on again, the innermost one
// reloads itself. A frame is found by name the same way: each frame compares its own name (which a
// parent of another site cannot read) and reloads itself, or passes the name on to its frames.
// Messages work for frames of other sites in other renderers too. A frame takes a request only from
// its parent, which could reload it anyway.
(function () {
    'use strict';
    // Assigning a URL that has a fragment would only scroll: such a document is reloaded instead.
    function reloadSelf() {
        if (location.hash)
            location.reload();
        else
            location.replace(location.href);
    }
    // The first frame of that name in each branch below this window reloads.
    function reloadNamedBelow(name) {
        for (var i = 0; i < window.length; ++i)
            window[i].postMessage({hvReloadFrameNamed: name}, '*');
    }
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
            if (event.source !== window.parent || !event.data)
                return;
            var named = event.data.hvReloadFrameNamed;
            if (typeof named === 'string') {
                if (window.name === named)
                    reloadSelf();
                else
                    reloadNamedBelow(named);
                return;
            }
            var at = event.data.hvReloadFrameAt;
            if (!Array.isArray(at) || at.length !== 2)
                return;
            var inner = frameAt(at[0], at[1]);
            if (!inner || !passOn(inner, at[0], at[1]))
                reloadSelf();
        });
        return;
    }
    window.__hvReloadFrameNamed = function (name) {
        if (name)
            reloadNamedBelow(name);
    };
    window.__hvFrameAt = frameAt;
    window.__hvReloadFrameAt = function (x, y) {
        var frame = frameAt(x, y);
        if (frame)
            passOn(frame, x, y);
    };
})();
