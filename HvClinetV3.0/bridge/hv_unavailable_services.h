#pragma once
// The services the client does not have yet, each behaving as its function does when the service
// is missing or fails: Office "is not installed", printing finds no default printer, the update
// download fails, the store cannot be read or written, a file choice or a request is not made,
// the identity-card service and the document window give nothing. None of them pretends to work.
// Each is replaced, one by one, by the real service. GUI thread; owned by the program's bridge.

#include "bridge/services/hv_bridge_services.h"
#include "platform/message_box.h"

class HvUnavailableWord final : public IHvWordService {
public:
    explicit HvUnavailableWord(IMessageBox& boxes) : m_boxes(boxes) {}
    bool ViewRemoteWord(const std::string&) override { return CannotStartWord(); }
    bool EditRemoteWord(const std::string&, const std::string&) override { return CannotStartWord(); }
    bool PrintRemoteWord(const std::string&, bool, bool, bool) override { return CannotStartWord(); }
    // Without a Word application held these do nothing.
    void PrintWordActiveDocument() override {}
    void QuitWordApp() override {}
    void SetBookmarkText(const std::string&, const std::string&) override {}
    void SetBookmarkImage(const std::string&, const std::string&) override {}
    void AppendTextToEnd(const std::string&) override {}
    void AppendHtmlToEnd(const std::string&) override {}

private:
    bool CannotStartWord();
    IMessageBox& m_boxes;
};

// Excel and PowerPoint: the application cannot be started.
class HvUnavailableOfficeApp final : public IHvExcelService, public IHvPptService {
public:
    explicit HvUnavailableOfficeApp(IMessageBox& boxes) : m_boxes(boxes) {}
    bool ViewRemoteExcel(const std::string&) override { return CannotStart("打开Excel失败！"); }
    bool EditRemoteExcel(const std::string&, const std::string&) override { return CannotStart("打开Excel失败！"); }
    bool ViewRemotePpt(const std::string&) override { return CannotStart("打开PPT失败！"); }
    bool EditRemotePpt(const std::string&, const std::string&) override { return CannotStart("打开PPT失败！"); }

private:
    bool CannotStart(const char* text);
    IMessageBox& m_boxes;
};

class HvUnavailableDesktop final : public IHvPrintService,
                                   public IHvLiveUpdateService,
                                   public IHvIdCardService,
                                   public IHvIeWindowService,
                                   public IHvFaceCaptureService {
public:
    explicit HvUnavailableDesktop(IMessageBox& boxes) : m_boxes(boxes) {}
    void PrintLayout(const HvLayoutPrintRequest&) override;
    void RunLiveUpdate(const std::string&, const std::string&) override;
    std::optional<std::string> HandleNativeServiceRequestUtf8(const std::string&) override { return std::nullopt; }
    void OpenIeWindow(const std::string&, const std::string&) override {}
    std::string CaptureFaceFromCamera() override;

private:
    IMessageBox& m_boxes;
};

class HvUnavailableLocalData final : public IHvDigestService,
                                     public IHvStorageService,
                                     public IHvNativeAjaxService,
                                     public IHvLocalFileService,
                                     public IHvLargeUploadService {
public:
    std::optional<std::string> GetMd5FromString(const std::string&) override { return std::nullopt; }
    // A store that cannot be used stores nothing and reads empty text.
    std::optional<std::string> SetStorageValue(const std::string&, const std::string&, const std::string&) override
    {
        return std::string();
    }
    std::optional<std::string> GetStorageValue(const std::string&, const std::string&) override
    {
        return std::string();
    }
    void QueueStorageValue(const std::string&, const std::string&, const std::string&) override {}
    void NativeAjax(const HvNativeAjaxCall&) override {}
    std::optional<std::string> SelectLocalFiles(const std::string&) override { return std::nullopt; }
    std::optional<std::string> UploadLargeFile(const std::string&, const std::string&, const std::string&,
                                               const std::string&) override
    {
        return std::nullopt;
    }
};

// All of them, as one bundle for the dispatcher.
class HvUnavailableServices {
public:
    explicit HvUnavailableServices(IMessageBox& boxes) : word(boxes), officeApps(boxes), desktop(boxes) {}
    HvBridgeServices Services();

    HvUnavailableWord word;
    HvUnavailableOfficeApp officeApps;
    HvUnavailableDesktop desktop;
    HvUnavailableLocalData localData;
};
