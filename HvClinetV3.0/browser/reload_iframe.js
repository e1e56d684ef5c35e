// Loads the current URL of the first sub-frame with the given name again, searching the frame tree
// depth first from the main frame. No such frame: nothing happens.
(function (name) {
    function find(w) {
        let count = 0;
        try {
            count = w.length;
        } catch (e) {
        }
        for (let i = 0; i < count; ++i) {
            const child = w[i];
            try {
                if (child.name === name)
                    return child;
            } catch (e) {
            }
            const found = find(child);
            if (found)
                return found;
        }
        return null;
    }
    const frame = name ? find(window) : null;
    if (!frame)
        return;
    // Assigning a URL that has a fragment would only scroll: reload such a frame instead.
    if (frame.location.hash)
        frame.location.reload();
    else
        frame.location.href = frame.location.href;
})(HV_FRAME_NAME);
