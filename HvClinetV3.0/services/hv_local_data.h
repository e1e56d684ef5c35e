#pragma once
// The bridge's local data functions carried out here: getMd5FromString, setStorageValue,
// getStorageValue, selectLocalFiles and nativeAjax.
//
// GUI thread. Owned by whoever builds the bridge, next to the store, the file dialog and the
// request services it is given, which must outlive it.

#include <memory>

#include "bridge/services/hv_local_data_services.h"
#include "services/hv_local_file_commands.h"
#include "services/hv_request_client.h"
#include "services/hv_storage_commands.h"

class HvLocalStore;

class HvLocalDataServices final : public IHvDigestService,
                                  public IHvStorageService,
                                  public IHvNativeAjaxService,
                                  public IHvLocalFileService {
public:
    HvLocalDataServices(HvLocalStore& store, IHvOpenFileDialog& dialog,
                        std::shared_ptr<const HvRequestServices> requests);

    std::optional<std::string> GetMd5FromString(const std::string& text) override;
    std::optional<std::string> SetStorageValue(const std::string& mainFrameUrl, const std::string& key,
                                               const std::string& value) override;
    std::optional<std::string> GetStorageValue(const std::string& mainFrameUrl, const std::string& key) override;
    void QueueStorageValue(const std::string& mainFrameUrl, const std::string& key, const std::string& value) override;
    void NativeAjax(const HvNativeAjaxCall& call) override;
    std::optional<std::string> SelectLocalFiles(const std::string& filter) override;

    // The files chosen so far, for uploads that name a file by its id.
    const HvLocalFileCommands& LocalFiles() const { return m_files; }

private:
    HvStorageCommands m_storage;
    HvLocalFileCommands m_files;
    std::shared_ptr<const HvRequestServices> m_requests;
    HvRequestPool m_requestPool; // last: its requests stop before the fields above go
};

// Hands the outcome of a native request to the page function given to nativeAjax, in its frame:
// (error code, body). The body arrives whole, also when it holds a NUL character.
class HvCefRequestCompletionJavascriptCallback final : public HvCefRequestCompletionCallback {
public:
    explicit HvCefRequestCompletionJavascriptCallback(std::unique_ptr<IHvPageCallback> function)
        : m_function(std::move(function))
    {
    }
    void OnComplete(int errorCode, const std::string& body) override;

private:
    std::unique_ptr<IHvPageCallback> m_function;
};
