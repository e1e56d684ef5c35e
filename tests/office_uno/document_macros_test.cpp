// Documents with macros that a page opens in the suite's windows: no macro runs (not even one bound
// to the document's opening), and the suite shows no box about them.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include <cppuhelper/implbase1.hxx>

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/document/XEventsSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "office/hv_cef_client_excel_app.h"
#include "office/hv_cef_client_word_app.h"
#include "office/uno/hv_uno_file_server.h"
#include "office/uno/hv_uno_strings.h"
#include "office/uno/hv_uno_word_server.h"
#include "office_doubles.h"
#include "office_suite.h"

namespace fs = std::filesystem;
using namespace css;
using css::uno::Reference;

namespace {

constexpr char kUploadUrl[] = "http://127.0.0.1/upload?id=8";

// A Basic module whose Main writes `marker`.
std::string MarkerModule(const std::string& marker)
{
    return "Sub Main\n"
           "    Dim file As Integer\n"
           "    file = FreeFile\n"
           "    Open \"" +
           marker +
           "\" For Output As #file\n"
           "    Print #file, \"ran\"\n"
           "    Close #file\n"
           "End Sub\n";
}

// A new document of `factory` (e.g. "private:factory/swriter") whose Basic library holds a module
// that writes `marker`, bound to the document's opening; stored with `filter` at `path`.
void MakeMacroDocument(const char* factory, const char* filter, const std::string& path, const std::string& marker)
{
    const Reference<frame::XComponentLoader> loader(OfficeDesktop(), uno::UNO_QUERY_THROW);
    const Reference<lang::XComponent> component = loader->loadComponentFromURL(
        rtl::OUString::createFromAscii(factory), "_blank", 0, HvProperties({HvProperty("Hidden", uno::Any(true))}));
    const Reference<script::XLibraryContainer> libraries(
        Reference<document::XEmbeddedScripts>(component, uno::UNO_QUERY_THROW)->getBasicLibraries(),
        uno::UNO_QUERY_THROW);
    if (!libraries->hasByName("Standard"))
        libraries->createLibrary("Standard");
    const Reference<container::XNameContainer> library(libraries->getByName("Standard"), uno::UNO_QUERY_THROW);
    library->insertByName("Marker", uno::Any(HvToOUString(MarkerModule(marker))));
    const rtl::OUString main("vnd.sun.star.script:Standard.Marker.Main?language=Basic&location=document");
    Reference<document::XEventsSupplier>(component, uno::UNO_QUERY_THROW)
        ->getEvents()
        ->replaceByName("OnLoad", uno::Any(HvProperties({HvProperty("EventType", uno::Any(rtl::OUString("Script"))),
                                                         HvProperty("Script", uno::Any(main))})));
    Reference<frame::XStorable>(component, uno::UNO_QUERY_THROW)
        ->storeToURL(HvFileUrl(path),
                     HvProperties({HvProperty("FilterName", uno::Any(rtl::OUString::createFromAscii(filter)))}));
    Reference<util::XCloseable>(component, uno::UNO_QUERY_THROW)->close(true);
}

// The documents the suite has opened (their URLs), as its "OnLoad" events report them: the event
// that runs the macros bound to a document's opening.
class OpenedDocuments : public cppu::WeakImplHelper1<document::XDocumentEventListener> {
public:
    void SAL_CALL documentEventOccured(const document::DocumentEvent& event) override
    {
        const Reference<frame::XModel> model(event.Source, uno::UNO_QUERY);
        if (event.EventName != "OnLoad" || !model.is())
            return;
        std::lock_guard lock(m_mutex);
        m_urls.insert(model->getURL());
    }
    void SAL_CALL disposing(const lang::EventObject&) override {}

    bool Has(const rtl::OUString& url)
    {
        std::lock_guard lock(m_mutex);
        return m_urls.count(url) > 0;
    }

private:
    std::mutex m_mutex;
    std::set<rtl::OUString> m_urls;
};

class Called : public cppu::WeakImplHelper1<awt::XCallback> {
public:
    void SAL_CALL notify(const uno::Any&) override { m_called = true; }
    bool Done() const { return m_called; }

private:
    std::atomic<bool> m_called{false};
};

// Waits until the suite's main loop has come back to what was posted to it now: a box shown by
// what it was handling then is on its display by then.
bool SuiteCaughtUp()
{
    const rtl::Reference<Called> called = new Called;
    awt::AsyncCallback::create(SharedOffice().RemoteContext())->addCallback(called.get(), {});
    return WaitUntil([&] { return called->Done(); }, kSuiteWaitMs);
}

// The windows of the suite `pid` (mapped or not) by id, with their titles.
std::map<std::string, std::string> SuiteWindows(pid_t pid)
{
    std::istringstream ids(CommandOutput("xdotool search --all --pid " + std::to_string(pid) + " 2>/dev/null"));
    std::map<std::string, std::string> windows;
    for (std::string id; ids >> id;) {
        std::string title = CommandOutput("xdotool getwindowname " + id + " 2>/dev/null");
        while (!title.empty() && title.back() == '\n')
            title.pop_back();
        windows[id] = title;
    }
    return windows;
}

// Answers, as its user would (so that the suite goes on), every window the suite `pid` has shown
// since `before` other than the document windows titled with `document`; their titles.
std::vector<std::string> AnswerBoxes(pid_t pid, const std::map<std::string, std::string>& before,
                                     const std::string& document)
{
    std::vector<std::string> titles;
    for (const auto& [id, title] : SuiteWindows(pid)) {
        if (before.count(id) || title.empty() || title.find(document) != std::string::npos)
            continue;
        titles.push_back(title);
        std::system(("xdotool windowactivate --sync " + id + " key --clearmodifiers Return").c_str());
        const std::string box = id;
        EXPECT_TRUE(WaitUntil([&] { return SuiteWindows(pid).count(box) == 0; }, kSuiteWaitMs)) << title;
    }
    return titles;
}

struct Kind {
    const char* name;
    const char* factory;
    const char* filter;
    // Opens `url` as a page does; the client's file of it, empty when it did not open.
    std::function<std::string(OfficeRig&, const std::string& url)> open;
};

} // namespace

TEST(DocumentMacros, APageOpensDocumentsWithMacrosWithoutRunningThemOrAWarning)
{
    const Kind kinds[] = {
        {"an edited text document", "private:factory/swriter", "writer8",
         [](OfficeRig& rig, const std::string& url) {
             HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows);
             HvCefClientWordApp app{rig.Environment()};
             return app.EditRemoteWord(url, kUploadUrl) ? app.CurrentDocumentPath() : std::string();
         }},
        {"a viewed workbook", "private:factory/scalc", "calc8",
         [](OfficeRig& rig, const std::string& url) {
             HvUnoFileServer::Register(rig.registry, SharedOffice(), rig.windows);
             HvCefClientExcelApp app{rig.Environment()};
             return app.ViewRemoteExcel(url) ? app.OpenedFilePath() : std::string();
         }},
    };
    const Reference<document::XDocumentEventBroadcaster> events(
        frame::theGlobalEventBroadcaster::get(SharedOffice().RemoteContext()), uno::UNO_QUERY_THROW);
    const rtl::Reference<OpenedDocuments> opened = new OpenedDocuments;
    events->addDocumentEventListener(opened.get());

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string marker = TestFolder() + "/" + kind.filter + ".ran";
        const std::string source = TestFolder() + "/" + kind.filter + ".macros";
        MakeMacroDocument(kind.factory, kind.filter, source, marker);
        const pid_t suite = SharedOffice().StartedPid();
        ASSERT_NE(suite, 0);
        const std::map<std::string, std::string> before = SuiteWindows(suite);

        OfficeRig rig(std::string("macros_") + kind.filter);
        const std::string url = std::string("http://127.0.0.1/doc/") + kind.filter;
        rig.transfers.served[url] = ReadFile(source);
        const std::string path = kind.open(rig, url);
        ASSERT_FALSE(path.empty());
        for (const auto& box : rig.boxes.Shown())
            ADD_FAILURE() << box.text;

        // Once the suite has handled the document's opening, a box about its macros would be there.
        ASSERT_TRUE(WaitUntil([&] { return opened->Has(HvFileUrl(path)); }, kSuiteWaitMs));
        ASSERT_TRUE(SuiteCaughtUp());
        for (const std::string& title : AnswerBoxes(suite, before, fs::path(path).filename().string()))
            ADD_FAILURE() << "the suite showed \"" << title << "\"";
        EXPECT_FALSE(fs::exists(marker)) << "a macro of the document ran";

        const Reference<frame::XModel> model = ModelOf(path);
        ASSERT_TRUE(model.is());
        Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);

        // The same document opened in a window by a load that allows macros runs its macro (a
        // hidden load runs none): the check above looked for what happens where macros may run.
        const Reference<lang::XComponent> allowed =
            Reference<frame::XComponentLoader>(OfficeDesktop(), uno::UNO_QUERY_THROW)
                ->loadComponentFromURL(
                    HvFileUrl(source), "_blank", 0,
                    HvProperties(
                        {HvProperty("MacroExecutionMode", uno::Any(document::MacroExecMode::ALWAYS_EXECUTE_NO_WARN))}));
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(marker); }, kSuiteWaitMs)) << "the fixture's macro never runs";
        AnswerBoxes(suite, before, fs::path(source).filename().string());
        Reference<util::XCloseable>(allowed, uno::UNO_QUERY_THROW)->close(true);
    }
    events->removeDocumentEventListener(opened.get());
}
