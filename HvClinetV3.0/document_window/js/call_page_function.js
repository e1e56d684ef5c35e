// Calls a function of the page by name with its arguments, both given as data; answers "ok", or
// why the call was not made or failed.
(function (call) {
    'use strict';
    const fn = window[call.name];
    if (typeof fn !== 'function')
        return 'nofunction';
    try {
        fn.apply(window, call.args);
        return 'ok';
    } catch (e) {
        return 'exception: ' + e;
    }
})(HV_PAGE_CALL)
