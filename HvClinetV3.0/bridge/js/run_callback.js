// Runs a page function the bridge kept, in the frame that registered it, or lets that frame forget
// it. Runs in the main frame; a frame that has since loaded another document is not found.
(function (call) {
    function find(w) {
        try {
            if (w.__hvBridge && w.__hvBridge.frame === call.frame)
                return w;
        } catch (e) {
        }
        let count = 0;
        try {
            count = w.length;
        } catch (e) {
        }
        for (let i = 0; i < count; ++i) {
            const found = find(w[i]);
            if (found)
                return found;
        }
        return null;
    }
    const target = find(window);
    if (!target)
        return;
    if (call.drop)
        target.__hvBridge.drop(call.id);
    else
        target.__hvBridge.invoke(call.id, call.args);
})(HV_CALLBACK);
