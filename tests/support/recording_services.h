/*
 * One object stands in for all thirteen service interfaces, and Services() hands it out as each of
 * them. Every call goes through Record, which appends a text line to `calls` and then runs
 * `fault`. Calls that return an optional string return `answer`; calls that return bool always
 * return true.
 */
#pragma once
// Test double for every service of the dispatcher: records each call as one line of text, with
// its arguments, and answers from fields the test sets.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/services/hv_bridge_services.h"

class RecordingServices final : public IHvWordService,
                                public IHvExcelService,
                                public IHvPptService,
                                public IHvPrintService,
                                public IHvLiveUpdateService,
                                public IHvIdCardService,
                                public IHvIeWindowService,
                                public IHvDigestService,
                                public IHvStorageService,
                                public IHvNativeAjaxService,
                                public IHvLocalFileService,
                                public IHvLargeUploadService,
                                public IHvFaceCaptureService {
public:
    HvBridgeServices Services()
    {
        // Thirteen references to this same object, one per slot, each converting to the interface
        // that slot takes.
        return HvBridgeServices{*this, *this, *this, *this, *this, *this, *this,
                                *this, *this, *this, *this, *this, *this};
    }

    // The returned true comes from Record, so these calls report success whatever `answer` holds.
    bool ViewRemoteWord(const std::string& url) override { return Record("ViewRemoteWord(" + url + ")"); }
    bool EditRemoteWord(const std::string& url, const std::string& upload) override
    {
        return Record("EditRemoteWord(" + url + "," + upload + ")");
    }
    bool PrintRemoteWord(const std::string& url, bool confirm, bool close, bool visible) override
    {
        // Flags are spelled out, e.g. PrintRemoteWord(u,true,false,true).
        return Record("PrintRemoteWord(" + url + "," + Flag(confirm) + "," + Flag(close) + "," + Flag(visible) + ")");
    }
    void PrintWordActiveDocument() override { Record("PrintWordActiveDocument()"); }
    void QuitWordApp() override { Record("QuitWordApp()"); }
    void SetBookmarkText(const std::string& name, const std::string& text) override
    {
        Record("SetBookmarkText(" + name + "," + text + ")");
    }
    void SetBookmarkImage(const std::string& name, const std::string& path) override
    {
        Record("SetBookmarkImage(" + name + "," + path + ")");
    }
    void AppendTextToEnd(const std::string& text) override { Record("AppendTextToEnd(" + text + ")"); }
    void AppendHtmlToEnd(const std::string& html) override { Record("AppendHtmlToEnd(" + html + ")"); }
    bool ViewRemoteExcel(const std::string& url) override { return Record("ViewRemoteExcel(" + url + ")"); }
    bool EditRemoteExcel(const std::string& url, const std::string& upload) override
    {
        return Record("EditRemoteExcel(" + url + "," + upload + ")");
    }
    bool ViewRemotePpt(const std::string& url) override { return Record("ViewRemotePpt(" + url + ")"); }
    bool EditRemotePpt(const std::string& url, const std::string& upload) override
    {
        return Record("EditRemotePpt(" + url + "," + upload + ")");
    }
    void PrintLayout(const HvLayoutPrintRequest& r) override
    {
        std::string line = "PrintLayout(" + r.layout;
        // Offsets appear only when offsetX is set, e.g. PrintLayout(L,x=5,y=7,title=T).
        if (r.offsetX)
            line += ",x=" + std::to_string(*r.offsetX) + ",y=" + std::to_string(*r.offsetY);
        if (r.title)
            line += ",title=" + *r.title;
        Record(line + ")");
    }
    void RunLiveUpdate(const std::string& url, const std::string& digest) override
    {
        Record("RunLiveUpdate(" + url + "," + digest + ")");
    }
    std::optional<std::string> HandleNativeServiceRequestUtf8(const std::string& request) override
    {
        Record("HandleNativeServiceRequestUtf8(" + request + ")");
        // Returned after Record, so a throwing `fault` leaves the call recorded but returns
        // nothing to the caller.
        return answer;
    }
    void OpenIeWindow(const std::string& title, const std::string& url) override
    {
        Record("OpenIeWindow(" + title + "," + url + ")");
    }
    std::optional<std::string> GetMd5FromString(const std::string& text) override
    {
        Record("GetMd5FromString(" + text + ")");
        return answer;
    }
    std::optional<std::string> SetStorageValue(const std::string& main, const std::string& key,
                                               const std::string& value) override
    {
        Record("SetStorageValue(" + main + "," + key + "," + value + ")");
        return answer;
    }
    std::optional<std::string> GetStorageValue(const std::string& main, const std::string& key) override
    {
        Record("GetStorageValue(" + main + "," + key + ")");
        return answer;
    }
    void QueueStorageValue(const std::string& main, const std::string& key, const std::string& value) override
    {
        Record("QueueStorageValue(" + main + "," + key + "," + value + ")");
    }
    void NativeAjax(const HvNativeAjaxCall& call) override
    {
        std::string line = "NativeAjax(" + call.frameUrl;
        // Arguments are recorded only by the numeric value of their kind, e.g.
        // NativeAjax(page,0,3), not by content.
        for (const HvJsValue& a : call.arguments)
            line += "," + std::to_string(static_cast<int>(a.kind));
        Record(line + ")");
        // Each function argument's kept callback is held in `kept` beyond the call. This step runs
        // after Record, so a throwing `fault` keeps none.
        for (const HvJsValue& a : call.arguments)
            if (a.IsFunction())
                kept.push_back(call.callbacks.KeepCallback(a));
    }
    std::optional<std::string> SelectLocalFiles(const std::string& filter) override
    {
        Record("SelectLocalFiles(" + filter + ")");
        return answer;
    }
    std::optional<std::string> UploadLargeFile(const std::string& upload, const std::string& file,
                                               const std::string& keepAlive, const std::string& frame) override
    {
        Record("UploadLargeFile(" + upload + "," + file + "," + keepAlive + "," + frame + ")");
        return answer;
    }

    std::string CaptureFaceFromCamera() override
    {
        Record("CaptureFaceFromCamera()");
        // This interface returns a plain string, so an absent answer becomes empty.
        return answer.value_or("");
    }

    std::vector<std::string> calls;
    // Set to nullopt to make every optional-returning call answer nothing.
    std::optional<std::string> answer = std::string("answer");
    // Runs inside every call once it is recorded: a test's fault (an exception) for the caller.
    std::function<void()> fault;
    std::vector<std::unique_ptr<IHvPageCallback>> kept;

private:
    // Booleans become "true" or "false" in the recorded line.
    static std::string Flag(bool b) { return b ? "true" : "false"; }
    // The line is stored before `fault` runs, so a call that throws still appears in `calls`.
    bool Record(std::string line)
    {
        calls.push_back(std::move(line));
        if (fault)
            fault();
        return true;
    }
};
