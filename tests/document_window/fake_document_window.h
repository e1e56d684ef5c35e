/*
 * Test doubles for the document window's methods. The host returns a settable document URL,
 * records each control placement and offers no box owner. The platform appends every call's
 * arguments to public vectors and returns whatever answers the test stored in public fields.
 * DocumentWindowDoubles bundles both with a scratch cache folder, a cookie store, a ProgID
 * registry, a control and the test Word, and turns them into the context the methods take. Members
 * are constructed in declaration order, so the desktop board exists before the test Word built on
 * it.
 */
#pragma once
// Doubles for the document window's methods: the window (its document URL and control placements)
// and the platform (answers set by the test, every call recorded).

#include <QImage>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "document_window/hv_document_window_methods.h"
#include "document_window/hv_document_window_platform.h"
#include "document_window/hv_office_dso_framer_control.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "support/recording_message_box.h"
#include "test_word.h"

class FakeDocumentWindowHost final : public IHvDocumentWindowHost {
public:
    std::string DocumentUrl() const override { return documentUrl; }
    // Each placement is stored as {x, y, width, height}.
    void ShowControlAt(int x, int y, int width, int height) override { placements.push_back({x, y, width, height}); }
    QWidget* BoxOwner() override { return nullptr; }

    std::string documentUrl = "http://127.0.0.1/x/y/p.html";
    std::vector<std::vector<int>> placements;
};

class FakeDocumentWindowPlatform final : public IHvDocumentWindowPlatform {
public:
    HvUploadOutcome Upload(const std::string& url, const std::string& filePath, const std::string& cookie) override
    {
        // Stored as {url, file, cookie}. The answer is whatever the test put in upload, and a
        // default-constructed outcome otherwise.
        uploads.push_back({url, filePath, cookie});
        return upload;
    }
    void Download(const std::string& url, const std::string& path) override
    {
        downloads.push_back({url, path});
        // The file appears only when downloadArrives is set, so the method's own check of the path
        // decides its result.
        if (downloadArrives)
            std::ofstream(path) << "doc";
    }
    HvImageResponse FetchImage(const std::string& url, std::size_t cap) override
    {
        fetched.push_back(url);
        // Only the cap of the latest fetch is kept.
        fetchCap = cap;
        return image;
    }
    HvClipboardResult PutImageOnClipboard(const QImage& picture) override
    {
        clipboard.push_back(picture);
        return clipboardResult;
    }
    bool RaiseWindow(const std::string& windowClass, const std::string& title) override
    {
        raised.push_back(windowClass + "|" + title);
        // Always reports that no window was found.
        return false;
    }
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }
    std::optional<std::string> HandleNativeServiceRequest(const std::string& request) override
    {
        // Recorded before cardAnswer runs; by default cardAnswer gives "{}" to every request.
        cardRequests.push_back(request);
        return cardAnswer(request);
    }

    HvUploadOutcome upload;
    bool downloadArrives = false;
    HvImageResponse image;
    HvClipboardResult clipboardResult = HvClipboardResult::Set;
    std::function<std::optional<std::string>(const std::string&)> cardAnswer = [](const std::string&) {
        return std::optional<std::string>("{}");
    };

    std::vector<std::vector<std::string>> uploads;
    std::vector<std::vector<std::string>> downloads;
    std::vector<std::string> fetched;
    std::size_t fetchCap = 0;
    std::vector<QImage> clipboard;
    std::vector<std::string> raised;
    std::vector<int> pauses;
    std::vector<std::string> cardRequests;
};

// The methods' context made of the doubles above, a cache folder of its own, a control, and the
// test Word (registered by the tests that want it).
struct DocumentWindowDoubles {
    HvDocumentWindowContext Context()
    {
        // Passes the doubles, the cache folder path and the caption "Kestrova" that the
        // message-box tests expect.
        return HvDocumentWindowContext{host, platform, boxes, cookies, progIds, cache.Path().string(), "Kestrova"};
    }

    // First: every object the test Word made goes before it.
    DesktopWindowBoard desktop;
    TestWord word{desktop};
    ScratchFolder cache;
    FakeDocumentWindowHost host;
    FakeDocumentWindowPlatform platform;
    RecordingMessageBox boxes;
    HvCookieSynchronizer cookies;
    ProgIdRegistry progIds;
    // A single control per doubles object, which createOfficeControl hands back every time.
    ComPtr<HvOfficeDsoFramerControl> control = MakeCom<HvOfficeDsoFramerControl>();
};
