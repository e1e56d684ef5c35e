#pragma once
// The ten methods the document window's page reaches through window.external, in their dispatch
// order. Texts are UTF-8. Every method runs while the page's script waits for it; dialogs, transfers
// and pauses wait in nested event loops.
//
// GUI thread. Owned by the window; everything it is given must outlive it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"

class HvCookieSynchronizer;
class IHvDocumentWindowHost;
class IHvDocumentWindowPlatform;
class IMessageBox;
class ProgIdRegistry;

// A page function to call, with its text arguments in order, before the method returns.
struct HvPageCall {
    std::string name;
    std::vector<std::string> arguments;
};

struct HvDocumentWindowContext {
    IHvDocumentWindowHost& host;
    IHvDocumentWindowPlatform& platform;
    IMessageBox& boxes;
    const HvCookieSynchronizer& cookies;
    const ProgIdRegistry& progIds;
    std::string cacheFolder; // where temporary names are made; uploads take only those
    std::string boxCaption;  // the application's name
};

class HvWebBrowerGuiMethods {
public:
    // `control` is the window's document control.
    HvWebBrowerGuiMethods(HvDocumentWindowContext context, ComPtr<IDispatch> control);

    ComPtr<IDispatch> createOfficeControl(int x, int y, int width, int height);
    // Always true; the callback comes back only for an upload that succeeded with a reply.
    bool uploadFile(const std::string& relativeUrl, const std::string& file, const std::string& callback,
                    const std::string& extra, std::optional<HvPageCall>& call);
    std::string getTempFileName(const std::string& extension);
    std::string getClientApplicationCode();
    void sleep(int milliseconds);
    ComPtr<IDispatch> createWordApplication();
    void showWordApplication(const std::string& documentName);
    std::string readIdrCardBase();
    bool insertImageToDocument(const std::string& imageUrl);
    std::string downloadRemoteWord(const std::string& url);

private:
    HvDocumentWindowContext m_context;
    ComPtr<IDispatch> m_control;
};

// The methods' longest path and window title, from the fixed buffers they were once built in.
inline constexpr std::size_t kMaxTempPathLength = 259;
inline constexpr std::size_t kMaxWindowTitleLength = 511;
inline constexpr std::size_t kMaxCombinedUrlLength = 511;
