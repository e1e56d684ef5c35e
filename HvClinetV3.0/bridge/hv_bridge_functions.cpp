/*
 * Holds the fixed table of bridged window functions with each one's argument-count rule, and looks
 * entries up by exact name for the dispatcher. The table's order is the binding order handed out
 * by HvBridgeFunctions. Each entry pairs a script-visible name with its enum value, so a name
 * leads to exactly one case of the dispatcher's switch. Accepts applies an entry's rule to a
 * call's argument count before anything runs.
 */
#include "bridge/hv_bridge_functions.h"

namespace {

using F = HvBridgeFunction;
using R = HvCountRule;

// A count condition of "any" is AtLeast 0; reloadIframe reads its first argument, so it needs one.
constexpr std::array<HvBridgeFunctionInfo, kHvBridgeFunctionCount> kFunctions{{
    {"viewRemoteWord", F::viewRemoteWord, R::Exactly, 1},
    {"editRemoteWord", F::editRemoteWord, R::Exactly, 2},
    {"setBookmarkText", F::setBookmarkText, R::Exactly, 2},
    {"liveUpdate", F::liveUpdate, R::Exactly, 2},
    {"callNativeService", F::callNativeService, R::Exactly, 1},
    {"nativeAjax", F::nativeAjax, R::AtLeast, 1},
    {"clearAllCache", F::clearAllCache, R::AtLeast, 0},
    {"printEms", F::printEms, R::OneOrAtLeastThree, 0},
    {"openUrlWithIE", F::openUrlWithIE, R::Exactly, 2},
    {"exitApplication", F::exitApplication, R::AtLeast, 0},
    {"reloadPage", F::reloadPage, R::AtLeast, 0},
    {"setBookmarkImage", F::setBookmarkImage, R::Exactly, 2},
    {"viewRemoteExcel", F::viewRemoteExcel, R::Exactly, 1},
    {"editRemoteExcel", F::editRemoteExcel, R::Exactly, 2},
    {"viewRemotePpt", F::viewRemotePpt, R::Exactly, 1},
    {"editRemotePpt", F::editRemotePpt, R::Exactly, 2},
    {"appendTextToEnd", F::appendTextToEnd, R::Exactly, 1},
    {"appendHtmlToEnd", F::appendHtmlToEnd, R::Exactly, 1},
    {"getMd5FromString", F::getMd5FromString, R::Exactly, 1},
    {"uploadLargeFile", F::uploadLargeFile, R::Exactly, 3},
    {"openBrowserInstance", F::openBrowserInstance, R::Exactly, 1},
    {"selectLocalFiles", F::selectLocalFiles, R::AtLeast, 1},
    {"showWindowMax", F::showWindowMax, R::AtLeast, 0},
    {"printTemplate", F::printTemplate, R::OneOrAtLeastThree, 0},
    {"captureFaceFromCamera", F::captureFaceFromCamera, R::AtLeast, 0},
    {"printRemoteWord", F::printRemoteWord, R::AtLeast, 2},
    {"printWordActiveDocument", F::printWordActiveDocument, R::AtLeast, 0},
    {"quitWordApp", F::quitWordApp, R::AtLeast, 0},
    {"getCommandLineArguments", F::getCommandLineArguments, R::AtLeast, 0},
    {"showWindowFullScreen", F::showWindowFullScreen, R::AtLeast, 0},
    {"setStorageValue", F::setStorageValue, R::Exactly, 2},
    {"getStorageValue", F::getStorageValue, R::Exactly, 1},
    {"print", F::print, R::AtLeast, 0},
    {"showWindowMin", F::showWindowMin, R::AtLeast, 0},
    {"reloadIframe", F::reloadIframe, R::AtLeast, 1},
}};

} // namespace

bool HvBridgeFunctionInfo::Accepts(int argumentCount) const
{
    // Example: nativeAjax (AtLeast 1) accepts 1 or 5 arguments and refuses 0. viewRemoteWord
    // (Exactly 1) refuses 2, and uploadLargeFile accepts only 3.
    switch (rule) {
    case HvCountRule::Exactly: return argumentCount == count;
    case HvCountRule::AtLeast: return argumentCount >= count;
    case HvCountRule::OneOrAtLeastThree: return argumentCount == 1 || argumentCount >= 3;
    }
    // Reached only for a rule value outside the three named ones; such a value accepts no call.
    return false;
}

const std::array<HvBridgeFunctionInfo, kHvBridgeFunctionCount>& HvBridgeFunctions()
{
    return kFunctions;
}

std::optional<HvBridgeFunctionInfo> FindHvBridgeFunction(std::string_view name)
{
    // A linear scan over the 35 entries where the first match wins. If a name were duplicated, the
    // later entry could never be found.
    for (const HvBridgeFunctionInfo& info : kFunctions)
        if (info.name == name)
            return info;
    return std::nullopt;
}
