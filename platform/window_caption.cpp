/*
 * Sets a window's title through Qt. For an empty caption on X11 it also writes empty WM_NAME and
 * _NET_WM_NAME properties on the native window, so the application's name is not shown in their
 * place.
 */
#include "platform/window_caption.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // The atom is created when missing; a failed request yields XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    // The reply was allocated by xcb and is freed here; free on null does nothing.
    std::free(reply);
    return atom;
}

} // namespace

void SetWindowCaption(QWidget& window, const QString& caption)
{
    window.setWindowTitle(caption);
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // A non-empty caption, a platform other than X11 or a child widget needs nothing beyond Qt's
    // title.
    if (!caption.isEmpty() || !x11 || !window.isWindow())
        return;
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if it does not exist yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // _NET_WM_NAME is written only when the UTF8_STRING atom exists to type it.
    if (utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_NAME"), utf8, 8, 0,
                            nullptr);
    // Sends the requests at once; no reply is awaited.
    xcb_flush(connection);
}
