#pragma once
// setStorageValue and getStorageValue: page values kept in the local store per scheme and host of
// the top page. Pages of one scheme and host share their values whatever their port, path or frame.
//
// Lives on the GUI thread; owned by the bridge's dispatcher; the store is lent for its lifetime.

#include <optional>
#include <string>
#include <string_view>

class HvLocalStore;

// The key text: the top page's scheme (no colon), "//", its host (no port), "/", the page's key,
// e.g. "https//example.com/k". The missing colon is part of the format: stored keys depend on it.
// std::nullopt when the URL cannot be parsed as an absolute URL.
std::optional<std::string> StorageKeyText(std::string_view mainFrameUrl, std::string_view pageKey);
// The store key: 32 lower-case hexadecimal digits of the key text's MD5.
std::optional<std::string> StorageKey(std::string_view mainFrameUrl, std::string_view pageKey);

class HvStorageCommands {
public:
    explicit HvStorageCommands(HvLocalStore& store) : m_store(store) {}

    // "ok" when the value is stored, empty text when the store failed; std::nullopt (the page gets
    // undefined) when the top page's URL cannot be parsed.
    std::optional<std::string> SetStorageValue(std::string_view mainFrameUrl, std::string_view key,
                                               std::string_view value);
    // Queues the value for the store's writer (HvLocalStore::SetLater); nothing when the top page's
    // URL cannot be parsed.
    void QueueStorageValue(std::string_view mainFrameUrl, std::string_view key, std::string value);
    // The value, whole (a U+0000 inside stays), or empty text when there is none.
    std::optional<std::string> GetStorageValue(std::string_view mainFrameUrl, std::string_view key);

private:
    HvLocalStore& m_store;
};
