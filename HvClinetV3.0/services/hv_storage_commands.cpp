/*
 * Each command turns the top page's URL and the page's key into a store key (the text from
 * StorageKeyText, hashed by StorageKey) and hands it to the local store. A URL that cannot be
 * parsed ends the command without touching the store.
 */
#include "services/hv_storage_commands.h"

#include <QUrl>

#include "common/hv_md5.h"
#include "services/hv_local_store.h"

std::optional<std::string> StorageKeyText(std::string_view mainFrameUrl, std::string_view pageKey)
{
    const QUrl url(QString::fromUtf8(mainFrameUrl.data(), static_cast<qsizetype>(mainFrameUrl.size())));
    // A relative URL such as "a/b" parses but has no scheme, so it gets no key.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    // The host as a browser writes it: lower case, international names in their ASCII form, an
    // IPv6 address in brackets.
    QString host = url.host(QUrl::FullyEncoded);
    // host() carries no port, so only an IPv6 address has a colon here: "::1" becomes "[::1]".
    if (host.contains(u':'))
        host = u'[' + host + u']';
    std::string text = url.scheme().toStdString() + "//" + host.toStdString() + "/";
    text.append(pageKey);
    return text;
}

std::optional<std::string> StorageKey(std::string_view mainFrameUrl, std::string_view pageKey)
{
    const std::optional<std::string> text = StorageKeyText(mainFrameUrl, pageKey);
    if (!text)
        return std::nullopt;
    return HvMd5::Of(*text);
}

std::optional<std::string> HvStorageCommands::SetStorageValue(std::string_view mainFrameUrl, std::string_view key,
                                                              std::string_view value)
{
    const std::optional<std::string> storeKey = StorageKey(mainFrameUrl, key);
    if (!storeKey)
        return std::nullopt;
    // A failed store gives empty text, which is not the same as nullopt for an unparsable URL.
    return m_store.Set(*storeKey, value) ? std::string("ok") : std::string();
}

void HvStorageCommands::QueueStorageValue(std::string_view mainFrameUrl, std::string_view key, std::string value)
{
    if (std::optional<std::string> storeKey = StorageKey(mainFrameUrl, key))
        m_store.SetLater(std::move(*storeKey), std::move(value));
}

std::optional<std::string> HvStorageCommands::GetStorageValue(std::string_view mainFrameUrl, std::string_view key)
{
    const std::optional<std::string> storeKey = StorageKey(mainFrameUrl, key);
    if (!storeKey)
        return std::nullopt;
    return m_store.Get(*storeKey);
}
