#pragma once
// What the dispatcher needs for the local file, storage and request functions. Texts are UTF-8.
// A std::nullopt result reaches the page as undefined. Called on the GUI thread; file dialogs and
// upload windows may run meanwhile. Owned by whoever builds the bridge.

#include <optional>
#include <string>
#include <vector>

#include "bridge/hv_calling_page.h"
#include "bridge/hv_js_value.h"

class IHvDigestService {
public:
    virtual ~IHvDigestService() = default;
    virtual std::optional<std::string> GetMd5FromString(const std::string& text) = 0;
};

class IHvStorageService {
public:
    virtual ~IHvStorageService() = default;
    // `mainFrameUrl` is the URL of the calling page's main frame.
    virtual std::optional<std::string> SetStorageValue(const std::string& mainFrameUrl, const std::string& key,
                                                       const std::string& value) = 0;
    virtual std::optional<std::string> GetStorageValue(const std::string& mainFrameUrl, const std::string& key) = 0;
    // Stores the value after the values queued before, without waiting for the disk; a later get
    // sees it at once.
    virtual void QueueStorageValue(const std::string& mainFrameUrl, const std::string& key,
                                   const std::string& value) = 0;
};

struct HvNativeAjaxCall {
    const std::vector<HvJsValue>& arguments; // with their kinds, for the request forms
    const std::string& frameUrl;             // the calling frame's URL: the base of relative URLs
    IHvCallbackSource& callbacks;            // keeps a function argument for a later call
};

class IHvNativeAjaxService {
public:
    virtual ~IHvNativeAjaxService() = default;
    // Starts the request, if the arguments form one, and returns at once.
    virtual void NativeAjax(const HvNativeAjaxCall& call) = 0;
};

class IHvLocalFileService {
public:
    virtual ~IHvLocalFileService() = default;
    // The JSON naming the chosen file; std::nullopt when the user cancels.
    virtual std::optional<std::string> SelectLocalFiles(const std::string& filter) = 0;
};

class IHvLargeUploadService {
public:
    virtual ~IHvLargeUploadService() = default;
    // The upload's reply text; std::nullopt when the user cancels the file choice.
    virtual std::optional<std::string> UploadLargeFile(const std::string& uploadUrl, const std::string& fileIdOrFilter,
                                                       const std::string& keepAliveUrl,
                                                       const std::string& frameUrl) = 0;
};
