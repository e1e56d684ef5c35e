#pragma once
// The window functions the bridge binds into every frame, in binding order, with the argument-count
// condition each one's dispatcher entry tests. Pure data; any thread.

#include <array>
#include <optional>
#include <string_view>

enum class HvBridgeFunction {
    viewRemoteWord,
    editRemoteWord,
    setBookmarkText,
    liveUpdate,
    callNativeService,
    nativeAjax,
    clearAllCache,
    printEms,
    openUrlWithIE,
    exitApplication,
    reloadPage,
    setBookmarkImage,
    viewRemoteExcel,
    editRemoteExcel,
    viewRemotePpt,
    editRemotePpt,
    appendTextToEnd,
    appendHtmlToEnd,
    getMd5FromString,
    uploadLargeFile,
    openBrowserInstance,
    selectLocalFiles,
    showWindowMax,
    printTemplate,
    captureFaceFromCamera,
    printRemoteWord,
    printWordActiveDocument,
    quitWordApp,
    getCommandLineArguments,
    showWindowFullScreen,
    setStorageValue,
    getStorageValue,
    print,
    showWindowMin,
    reloadIframe,
};

// How many arguments a call must have. `OneOrAtLeastThree` is the printing functions' rule: one
// argument, or three and more (two arguments lack the layout that would be read).
enum class HvCountRule { Exactly, AtLeast, OneOrAtLeastThree };

struct HvBridgeFunctionInfo {
    std::string_view name;
    HvBridgeFunction function;
    HvCountRule rule;
    int count;

    bool Accepts(int argumentCount) const;
};

inline constexpr int kHvBridgeFunctionCount = 35;

// All functions in binding order.
const std::array<HvBridgeFunctionInfo, kHvBridgeFunctionCount>& HvBridgeFunctions();

// Exact, case-sensitive look-up by name.
std::optional<HvBridgeFunctionInfo> FindHvBridgeFunction(std::string_view name);
