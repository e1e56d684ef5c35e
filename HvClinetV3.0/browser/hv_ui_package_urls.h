#pragma once
// How a UI package hit travels: a web sub-resource whose URL's MD5 names a package entry is sent to
// an internal scheme that keeps its host, port, path and query ("http://h:1/a.js" becomes
// "hvui-http://h:1/a.js"), so that relative references inside a served style sheet resolve the way
// they would on the web. Pure functions; called on the GUI thread.

#include <QByteArray>
#include <QUrl>

#include <string>

class HvUiPackageEntry;

inline constexpr const char* kUiPackageHttpScheme = "hvui-http";
inline constexpr const char* kUiPackageHttpsScheme = "hvui-https";

// The package's name for a request: the lower-case hexadecimal MD5 of the URL as the engine reports
// it (percent-encoded, host in ASCII).
std::string UiPackageKey(const QUrl& webUrl);

// The internal URL for an http(s) URL; an empty URL for any other scheme.
QUrl ToUiPackageUrl(const QUrl& webUrl);
// The web URL an internal URL stands for; an empty URL when it is not one.
QUrl FromUiPackageUrl(const QUrl& packageUrl);

// The bytes an entry is served with, without copying: a UTF-8 byte-order mark at the start is left
// out when the entry is longer than the mark itself.
QByteArray UiPackageBody(const HvUiPackageEntry& entry);
