// window.external of the document window. Runs at document creation in the page's own world. Each
// method sends its call through prompt(); the client answers at once with JSON. Objects the client
// hands out become proxies whose property reads, writes and method calls go back to it by name.
// Clicks on the elements "ButtonOK" and "ButtonCancel" end the window.
(function (config) {
    'use strict';
    const nativePrompt = window.prompt;
    const apply = Reflect.apply;
    const stringify = JSON.stringify;
    const parse = JSON.parse;
    const handles = new WeakMap();
    const proxies = new Map();

    function send(call) {
        call.top = window === window.top;
        try {
            const answer = apply(nativePrompt, window, [config.marker, stringify(call)]);
            return typeof answer === 'string' ? parse(answer) : null;
        } catch (e) {
            return null;
        }
    }

    function encode(value) {
        if (value === undefined || typeof value === 'function' && !handles.has(value))
            return { u: 1 };
        if (handles.has(value))
            return { o: handles.get(value) };
        if (value === null || typeof value === 'string' || typeof value === 'boolean' || typeof value === 'number')
            return value;
        return String(value);
    }

    function encodeAll(args) {
        const encoded = [];
        for (let i = 0; i < args.length; ++i)
            encoded[i] = encode(args[i]);
        return encoded;
    }

    function proxyFor(handle) {
        if (proxies.has(handle))
            return proxies.get(handle);
        const proxy = new Proxy(function () {}, {
            get(target, key) {
                if (typeof key !== 'string')
                    return undefined;
                const answer = send({ k: 'get', o: handle, n: key });
                if (answer && answer.m === true)
                    return function () {
                        return result(send({ k: 'call', o: handle, n: key, a: encodeAll(arguments) }));
                    };
                return result(answer);
            },
            set(target, key, value) {
                if (typeof key !== 'string')
                    return false;
                result(send({ k: 'set', o: handle, n: key, v: encode(value) }));
                return true;
            },
        });
        handles.set(proxy, handle);
        proxies.set(handle, proxy);
        return proxy;
    }

    function result(answer) {
        if (!answer || typeof answer !== 'object')
            return undefined;
        if (typeof answer.e === 'string')
            throw new Error('Automation error ' + answer.e);
        if (!('r' in answer))
            return undefined;
        const value = answer.r;
        return value !== null && typeof value === 'object' ? proxyFor(value.o) : value;
    }

    // A page function named by the client, called with its arguments as data.
    function callPageFunction(call) {
        const fn = window[call.n];
        if (typeof fn !== 'function')
            return;
        try {
            apply(fn, window, call.a);
        } catch (e) {
            // The page's own failure is not the method's.
        }
    }

    function argument(kind, value) {
        if (kind === 'i')
            return Number(value) | 0;
        if (value === undefined || value === null)
            return '';
        try {
            return String(value);
        } catch (e) {
            return '';
        }
    }

    const external = {};
    for (let i = 0; i < config.methods.length; ++i) {
        const name = config.methods[i][0];
        const kinds = config.methods[i][1];
        external[name] = function () {
            const args = [];
            for (let j = 0; j < kinds.length; ++j)
                args[j] = argument(kinds[j], arguments[j]);
            const answer = send({ k: 'm', n: name, a: args });
            if (answer && answer.c && typeof answer.c === 'object')
                callPageFunction(answer.c);
            return result(answer);
        };
    }
    Object.defineProperty(window, 'external', { value: Object.freeze(external), configurable: true });

    window.addEventListener('click', function (event) {
        const path = event.composedPath();
        for (let i = 0; i < path.length; ++i) {
            const id = path[i] && path[i].id;
            if (id === 'ButtonOK' || id === 'ButtonCancel') {
                send({ k: 'end', v: id === 'ButtonOK' ? 1 : 2 });
                return;
            }
        }
    }, true);
})(HV_EXTERNAL_CONFIG);
