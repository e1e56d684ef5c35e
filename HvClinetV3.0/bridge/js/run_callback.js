// Runs a page function the bridge kept, in the frame that registered it, or lets that frame forget
// it. Runs in the main frame, which calls a frame of its own renderer directly; a frame it cannot
// script (another site) gets the call as a message, which only documents of the registering
// frame's origin receive and only the registering document takes. A frame that has since loaded
// another document is not reached.
(function (call) {
    const message = { hvFrame: call.frame, id: call.id, args: call.args, drop: call.drop === true };

    function settle(bridge) {
        if (call.drop === true)
            bridge.drop(call.id);
        else
            bridge.invoke(call.id, call.args);
    }

    function post(w) {
        try {
            w.postMessage(message, call.origin);
        } catch (e) {
            // An origin that cannot be addressed ("null"): such a frame is not reached.
        }
    }

    function visit(w) {
        let bridge;
        let reachable = true;
        try {
            bridge = w.__hvBridge;
        } catch (e) {
            reachable = false;
        }
        if (!reachable)
            post(w);
        else if (bridge && bridge.frame === call.frame) {
            settle(bridge);
            return true;
        }
        let count = 0;
        try {
            count = w.length;
        } catch (e) {
        }
        for (let i = 0; i < count; ++i)
            if (visit(w[i]))
                return true;
        return false;
    }

    visit(window);
})(HV_CALLBACK);
