// Binds the client's three values and its native functions on this frame's window. Runs at
// document creation in the page's own world, in every frame. A function sends its call, with the
// kind of each argument, through prompt(); the client answers at once with JSON. The call's
// description goes as JSON after the marker, the texts of its strings as they are, one after
// another, in prompt()'s second argument: a long text then crosses without being escaped, and a
// single one without even being copied. Functions given
// as arguments are kept here under an id until the client calls them or lets them go. The client
// reaches a frame that the main frame cannot script (another site, in another renderer) with a
// message from the top window; a frame takes such a message only from there, and only for its own
// frame token and an id it issued. While the page is being left the engine refuses prompt(); the
// calls that give the page nothing to wait for then go as beacons under the frame's leave token,
// which the client issued to this document alone and which stays in this closure. The token is
// asked for once the document has loaded, after the page's own load handlers, or before the
// document's first call should that come sooner: never while the document is being created, where
// the page's first load would wait for the client.
(function (config) {
    'use strict';
    const nativePrompt = window.prompt;
    const apply = Reflect.apply;
    const stringify = JSON.stringify;
    const parse = JSON.parse;
    const keysOf = Object.keys;
    const isArray = Array.isArray;
    const isInteger = Number.isInteger;
    const isFinite = Number.isFinite;
    const min = Math.min;
    const frame = Math.random().toString(36).slice(2) + Date.now().toString(36);
    const topWindow = window.top;
    const origin = String(window.location.origin);
    const callbacks = Object.create(null);
    let nextCallback = 1;
    const leaving = config.leaving;
    const beaconSender = navigator;
    const sendBeacon = beaconSender.sendBeacon;
    const encode = encodeURIComponent;
    const replaceAll = String.prototype.replaceAll;
    const hasOwn = Object.prototype.hasOwnProperty;
    const listen = window.addEventListener;
    const setTimer = window.setTimeout;
    let leaveToken = null;
    let leavingCalls = 0;

    function describe(value, self, registered, nested) {
        switch (typeof value) {
        case 'undefined':
            return { t: 'undefined' };
        case 'boolean':
            return { t: 'bool', v: value };
        case 'string':
            return { t: 'string', v: value };
        case 'number':
            if (isInteger(value) && value >= -2147483648 && value <= 2147483647)
                return { t: 'int', v: value };
            if (isInteger(value) && value >= 0 && value <= 4294967295)
                return { t: 'uint', v: value };
            return { t: 'double', v: isFinite(value) ? value : null };
        case 'function': {
            if (nested)
                return { t: 'function' };
            const id = nextCallback++;
            callbacks[id] = { fn: value, self: self };
            registered[registered.length] = id;
            return { t: 'function', f: frame, o: origin, id: id };
        }
        case 'object': {
            if (value === null)
                return { t: 'null' };
            const described = { t: isArray(value) ? 'array' : 'object' };
            if (!nested) {
                const keys = keysOf(value);
                const properties = [];
                for (let i = 0; i < keys.length; ++i)
                    properties[i] = [keys[i], describe(value[keys[i]], self, registered, true)];
                described.p = properties;
            }
            return described;
        }
        default:
            return { t: 'other' };
        }
    }

    // Takes the text out of a described string ("n": its length) onto `texts`, and out of the
    // strings among an argument's properties, in the order the client reads them back.
    function takeText(described, texts) {
        if (described.t === 'string') {
            texts[texts.length] = described.v;
            described.n = described.v.length;
            described.v = undefined;
        } else if (described.p) {
            for (let i = 0; i < described.p.length; ++i)
                takeText(described.p[i][1], texts);
        }
    }

    // Puts the texts back into the described strings, for a call that travels whole (a beacon).
    function restoreText(described, texts, at) {
        if (described.t === 'string') {
            described.v = texts[at.i++];
            described.n = undefined;
        } else if (described.p) {
            for (let i = 0; i < described.p.length; ++i)
                restoreText(described.p[i][1], texts, at);
        }
    }

    function describeCall(name, described) {
        return stringify({ n: name, u: String(window.location.href), a: described });
    }

    function call(name, self, args) {
        const registered = [];
        let reply = null;
        try {
            const described = [];
            const texts = [];
            for (let i = 0; i < args.length; ++i) {
                described[i] = describe(args[i], self, registered, false);
                takeText(described[i], texts);
            }
            const head = describeCall(name, described);
            let tail = '';
            for (let i = 0; i < texts.length; ++i)
                tail += texts[i];
            const answer = apply(nativePrompt, window, [config.marker + head, tail]);
            if (answer === null && apply(hasOwn, leaving.answers, [name])) {
                const at = { i: 0 };
                for (let i = 0; i < described.length; ++i)
                    restoreText(described[i], texts, at);
                return callWhileLeaving(name, describeCall(name, described));
            }
            reply = typeof answer === 'string' ? parse(answer) : null;
        } catch (e) {
            reply = null;
        }
        const kept = reply && isArray(reply.k) ? reply.k : [];
        for (let i = 0; i < registered.length; ++i)
            if (kept.indexOf(registered[i]) < 0)
                delete callbacks[registered[i]];
        return reply && typeof reply.r === 'string' ? reply.r : undefined;
    }

    // The call's function arguments stay registered: the client may still call them should the page
    // stay after all. A call longer than the engine carries in one beacon goes in several, which the
    // client puts back together; one longer than it takes, or past the number of calls it carries
    // for a page being left, is not sent and answers undefined.
    function callWhileLeaving(name, payload) {
        if (leaveToken === null || leavingCalls >= leaving.maxCalls)
            return undefined;
        // The engine writes an apostrophe in a query as %27: written so here, a part's length is
        // what the engine sends.
        const text = apply(replaceAll, encode(payload), ["'", '%27']);
        const parts = [];
        for (let at = 0; at < text.length;) {
            let end = min(at + leaving.partChars, text.length);
            // A part never ends inside an escape ("%xx").
            if (end < text.length && text[end - 1] === '%')
                end -= 1;
            else if (end < text.length && text[end - 2] === '%')
                end -= 2;
            parts[parts.length] = text.slice(at, end);
            at = end;
        }
        if (parts.length > leaving.maxParts)
            return undefined;
        ++leavingCalls;
        let sent = true;
        if (parts.length === 1) {
            sent = apply(sendBeacon, beaconSender, [leaving.address + leaveToken + '?' + text]);
        } else {
            const id = frame + '-' + leavingCalls.toString(36);
            for (let i = 0; i < parts.length; ++i) {
                const path = leaveToken + '/' + id + '/' + i + '/' + parts.length;
                sent = apply(sendBeacon, beaconSender, [leaving.address + path + '?' + parts[i]]) && sent;
            }
        }
        const answer = leaving.answers[name];
        return sent && typeof answer === 'string' ? answer : undefined;
    }

    for (let i = 0; i < config.values.length; ++i)
        window[config.values[i][0]] = config.values[i][1];

    for (let i = 0; i < config.functions.length; ++i) {
        const name = config.functions[i];
        const bound = function () {
            askForLeaveToken();
            return call(name, this === undefined ? window : this, arguments);
        };
        Object.defineProperty(bound, 'name', { value: name });
        window[name] = bound;
    }

    function invoke(id, args) {
        const callback = callbacks[id];
        if (!callback)
            return;
        delete callbacks[id];
        apply(callback.fn, callback.self, args);
    }

    function drop(id) {
        delete callbacks[id];
    }

    if (topWindow !== window) {
        window.addEventListener('message', function (event) {
            const data = event.data;
            if (event.source !== topWindow || data === null || typeof data !== 'object' || data.hvFrame !== frame)
                return;
            event.stopImmediatePropagation();
            if (data.drop === true)
                drop(data.id);
            else
                invoke(data.id, isArray(data.args) ? data.args : []);
        }, true);
    }

    // The empty document a browser starts on has no origin and is never trusted; it would be refused
    // its token, and the browser's first load should not wait for the client to say so.
    let tokenAsked = origin === 'null' && String(window.location.href) === 'about:blank';

    function askForLeaveToken() {
        if (tokenAsked)
            return;
        tokenAsked = true;
        const token = call(leaving.tokenCall, window, []);
        if (typeof token === 'string')
            leaveToken = token;
    }

    // Capturing, so that no listener of the page can stop it first.
    apply(listen, window, ['load', function () {
        apply(setTimer, window, [askForLeaveToken, 0]);
    }, true]);

    Object.defineProperty(window, '__hvBridge', {
        value: Object.freeze({ frame: frame, invoke: invoke, drop: drop }),
        enumerable: false,
        writable: false,
        configurable: false,
    });
})(HV_BRIDGE_CONFIG);
