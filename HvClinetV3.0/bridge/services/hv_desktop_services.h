#pragma once
// What the dispatcher needs of the other desktop services: layout printing (printTemplate,
// printEms), the live update, the identity-card service (callNativeService), the document
// window (openUrlWithIE) and the camera's face capture (captureFaceFromCamera). Texts are UTF-8. Called on the GUI
// thread; modal windows may run meanwhile. Owned by whoever builds the bridge.

#include <optional>
#include <string>

struct HvLayoutPrintRequest {
    std::string layout;         // the layout JSON text
    std::optional<int> offsetX; // both offsets, or neither
    std::optional<int> offsetY;
    std::optional<std::string> title; // the job title, when the page gave one
};

class IHvPrintService {
public:
    virtual ~IHvPrintService() = default;
    // Runs the print layout dialog to its end.
    virtual void PrintLayout(const HvLayoutPrintRequest& request) = 0;
};

class IHvLiveUpdateService {
public:
    virtual ~IHvLiveUpdateService() = default;
    // Runs the update dialog; a successful update ends the process inside the call.
    virtual void RunLiveUpdate(const std::string& installerUrl, const std::string& expectedDigest) = 0;
};

class IHvIdCardService {
public:
    virtual ~IHvIdCardService() = default;
    // The answer JSON for a request JSON; std::nullopt when the request has no answer.
    virtual std::optional<std::string> HandleNativeServiceRequestUtf8(const std::string& request) = 0;
};

class IHvIeWindowService {
public:
    virtual ~IHvIeWindowService() = default;
    // Opens the document window on `url` (already resolved) and returns at once.
    virtual void OpenIeWindow(const std::string& title, const std::string& url) = 0;
};

class IHvFaceCaptureService {
public:
    virtual ~IHvFaceCaptureService() = default;
    // The captured face as base64 JPEG text, or empty text when there is none.
    virtual std::string CaptureFaceFromCamera() = 0;
};
