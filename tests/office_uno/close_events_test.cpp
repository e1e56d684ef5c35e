// What the Office servers over the suite tell their sinks when a document goes away past the client:
// closed by the user (its window's close command) or over UNO, each close is raised once with the
// arguments of the server's close event; the suite ending (killed, or ended by its user) raises the
// application's Quit once, and the next call starts the suite again.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <functional>

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "office/hv_office_automation.h"
#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "office/uno/hv_uno_file_server.h"
#include "office/uno/hv_uno_strings.h"
#include "office/uno/hv_uno_word_server.h"
#include "office_suite.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/automation/dispatch_object.h"

using namespace css;
using css::uno::Reference;

namespace {

// One event call as the sink received it.
struct Raised {
    DISPID id = 0;
    // Number of arguments the event was raised with. Quit has 0, PresentationClose 1, and the two
    // close events with a Cancel have 2.
    size_t count = 0;
    bool cancelByRef = false; // rgvarg[0] a writable flag, as the close events with a Cancel pass it
    std::string file;         // the file of the document the event names
};

// A sink of one event interface that records every event with the file of the document it names.
class RecordingSink final : public DispatchObject {
public:
    // `fileOf` reads the file of an event's document object.
    RecordingSink(const Guid& events, std::function<std::string(const DispatchDriver&)> fileOf)
        : m_events(events),
          m_fileOf(std::move(fileOf))
    {
    }

    // Records every call and always returns S_OK. Dispatch arguments arrive in reverse order, so
    // args.back() is the event's first parameter, the document, and deref() covers one passed by
    // reference. An event with no arguments is recorded with an empty file.
    HRESULT Invoke(DISPID id, const Guid&, InvokeKind, DispParams& params, Variant*, ExcepInfo*) override
    {
        Raised raised{id, params.args.size()};
        if (params.args.size() == 2)
            raised.cancelByRef = params.args[0].boolRef() != nullptr;
        if (!params.args.empty())
            raised.file = m_fileOf(DispatchDriver(params.args.back().deref().toDispatch()));
        raised_.push_back(raised);
        return S_OK;
    }

    std::vector<Raised> raised_;

private:
    // Answers only the advised event interface. Any other id gets null here.
    void* FindInterface(const Guid& iid) override { return iid == m_events ? static_cast<IDispatch*>(this) : nullptr; }
    Guid m_events;
    std::function<std::string(const DispatchDriver&)> m_fileOf;
};

// One kind of server: its events, a file it opens for editing and how, its close event.
struct Kind {
    std::u16string progId;
    Guid events;
    // source is the document's content with extension sourceExtension; it is stored with the
    // filter named `filter` as a file named `file`.
    std::string source, sourceExtension, filter, file;
    DISPID closeEvent;
    // Argument count of closeEvent, compared with Raised::count.
    size_t closeCount;
    std::function<std::string(const DispatchDriver&)> fileOf;
    std::function<DispatchDriver(const DispatchDriver& app, const std::u16string& path)> open;
};

// Word, Excel and PowerPoint, in that order; the later tests index 0 for Word and 1 for Excel.
std::vector<Kind> Kinds()
{
    // Makes a reader of the given FullName property, as used for Excel and PowerPoint.
    const auto byFullName = [](DISPID fullName) {
        return [fullName](const DispatchDriver& file) { return ToUtf8(file.GetProperty(fullName).toString()); };
    };
    return {
        {Word::kProgId, Word::kApplicationEvents2, "closed by the user\n", "txt", "MS Word 97", "closed.doc",
         Word::Event::DocumentBeforeClose, 2,
         [](const DispatchDriver& document) {
             // For Word the file is built from Path + "/" + Name.
             return ToUtf8(document.GetProperty(Word::Document::Path).toString()) + "/" +
                    ToUtf8(document.GetProperty(Word::Document::Name).toString());
         },
         [](const DispatchDriver& app, const std::u16string& path) {
             // Word's Open takes its values by reference. ByRefArgs holds them for the length of
             // the call.
             ByRefArgs open(Word::OpenValues(path, 0));
             return app.GetObject(Word::Application::Documents).CallObject(Word::Documents::Open, open.Refs());
         }},
        {Excel::kProgId, Excel::kAppEvents,
         FlatDocument("spreadsheet", "<office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-row>"
                                     "<table:table-cell office:value-type=\"string\"><text:p>closed</text:p>"
                                     "</table:table-cell></table:table-row></table:table></office:spreadsheet>"),
         "fods", "MS Excel 97", "closed.xls", Excel::Event::WorkbookBeforeClose, 2,
         byFullName(Excel::Workbook::FullName),
         [](const DispatchDriver& app, const std::u16string& path) {
             std::vector<Variant> open{Variant::Bstr(path)};
             // Padded to 13 arguments, the same as the client's Workbooks.Open.
             open.resize(13, Variant::Missing());
             return app.GetObject(Excel::Application::Workbooks).CallObject(Excel::Workbooks::Open, open);
         }},
        {PowerPoint::kProgId, PowerPoint::kEApplication,
         FlatDocument("presentation", "<office:presentation><draw:page draw:name=\"one\"><draw:frame svg:x=\"2cm\" "
                                      "svg:y=\"2cm\" svg:width=\"20cm\" svg:height=\"3cm\"><draw:text-box>"
                                      "<text:p>closed</text:p></draw:text-box></draw:frame></draw:page>"
                                      "</office:presentation>"),
         "fodp", "MS PowerPoint 97", "closed.ppt", PowerPoint::Event::PresentationClose, 1,
         byFullName(PowerPoint::Presentation::FullName),
         [](const DispatchDriver& app, const std::u16string& path) {
             // The same four arguments the client passes when editing a presentation: path, 0, 0,
             // 1.
             return app.GetObject(PowerPoint::Application::Presentations)
                 .CallObject(PowerPoint::Presentations::Open,
                             {Variant::Bstr(path), Variant::I4(0), Variant::I4(0), Variant::I4(1)});
         }},
    };
}

// A server of one kind with a recording sink advised on it.
struct Connected {
    // The sink is built in the initialiser list before the body advises it. If the container is
    // missing, the failure is recorded and `events` stays null, so the destructor skips Unadvise.
    Connected(ProgIdRegistry& registry, const Kind& kind) : sink(MakeCom<RecordingSink>(kind.events, kind.fileOf))
    {
        EXPECT_TRUE(SUCCEEDED(app.CreateDispatch(registry, kind.progId)));
        const auto container = app.QueryInterface<IConnectionPointContainer>(IID_IConnectionPointContainer);
        EXPECT_TRUE(container);
        if (!container)
            return;
        IConnectionPoint* point = nullptr;
        EXPECT_EQ(container->FindConnectionPoint(kind.events, &point), S_OK);
        // Adopt takes over the reference that FindConnectionPoint returned.
        events = ComPtr<IConnectionPoint>::Adopt(point);
        EXPECT_EQ(events->Advise(sink.Get(), &cookie), S_OK);
    }
    ~Connected()
    {
        if (events)
            events->Unadvise(cookie);
    }

    DispatchDriver app;
    ComPtr<RecordingSink> sink;
    ComPtr<IConnectionPoint> events;
    // Set by Advise. Unadvise needs it to remove this sink.
    std::uint32_t cookie = 0;
};

// Registers the Word server and the file server against the shared suite and the window board that
// the tests inspect.
struct CloseEventsTest : testing::Test {
    CloseEventsTest()
    {
        HvUnoWordServer::Register(registry, SharedOffice(), windows);
        HvUnoFileServer::Register(registry, SharedOffice(), windows);
    }

    ProgIdRegistry registry;
    DesktopWindowBoard windows;
};

} // namespace

TEST_F(CloseEventsTest, DocumentClosedByTheUserOrOverUnoRaisesItsCloseEventOnce)
{
    const std::vector<std::pair<const char*, std::function<void(const Reference<frame::XModel>&)>>> ways = {
        {"the window's close command",
         [](const Reference<frame::XModel>& model) {
             // Closes the document as its window's close command would, by dispatching on its
             // frame.
             DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:CloseDoc");
         }},
        {"closed over UNO",
         [](const Reference<frame::XModel>& model) {
             Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
         }},
    };
    for (const Kind& kind : Kinds()) {
        for (const auto& [way, close] : ways) {
            SCOPED_TRACE(ToUtf8(kind.progId) + ", " + way);
            // A fresh document and server on each pass, so the sink sees only this close.
            const std::string path = MakeDocument(kind.file, kind.source, kind.filter, kind.sourceExtension);
            Connected server(registry, kind);
            const DispatchDriver document = kind.open(server.app, ToUtf16(path));
            ASSERT_TRUE(document);
            const Reference<frame::XModel> model = ModelOf(path);
            ASSERT_TRUE(model.is());
            // Exactly one window before the close, so an empty board afterwards shows that this
            // document's window went away.
            ASSERT_EQ(windows.Windows().size(), 1u);

            close(model);
            ASSERT_TRUE(WaitUntil([&] { return !server.sink->raised_.empty(); }, 20000));
            // A predicate that never holds makes this a fixed 500 pause. A duplicate report
            // arriving in that time fails the size check below.
            WaitUntil([] { return false; }, 500); // a second report would come by now
            ASSERT_EQ(server.sink->raised_.size(), 1u);
            const Raised& raised = server.sink->raised_[0];
            EXPECT_EQ(raised.id, kind.closeEvent);
            EXPECT_EQ(raised.count, kind.closeCount);
            // A writable Cancel is expected exactly for the two-argument events, Word and Excel,
            // and not for PowerPoint.
            EXPECT_EQ(raised.cancelByRef, kind.closeCount == 2);
            EXPECT_EQ(raised.file, path);
            EXPECT_TRUE(windows.Windows().empty());
            EXPECT_FALSE(ModelOf(path).is());
        }
    }
}

// A close the client itself makes through automation must raise no close event on its sink, even
// after a pause of 1000.
TEST_F(CloseEventsTest, DocumentClosedByTheClientRaisesNothing)
{
    const Kind word = Kinds()[0];
    const std::string path = MakeDocument("own-close.doc", word.source, word.filter, word.sourceExtension);
    Connected server(registry, word);
    const DispatchDriver document = word.open(server.app, ToUtf16(path));
    ByRefArgs close(Word::SaveChangesValues(0, 0, 0));
    document.Call(Word::Document::Close, close.Refs());
    EXPECT_FALSE(ModelOf(path).is());
    WaitUntil([] { return false; }, 1000);
    EXPECT_TRUE(server.sink->raised_.empty());
}

TEST_F(CloseEventsTest, SuiteEndingRaisesQuitOnceAndTheNextCallStartsItAgain)
{
    const std::vector<Kind> kinds = Kinds();
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"killed", [] { kill(SharedOffice().StartedPid(), SIGKILL); }},
        {"ended by its user", [] { OfficeDesktop()->terminate(); }},
    };
    for (const auto& [ending, end] : endings) {
        SCOPED_TRACE(ending);
        const std::string text = MakeDocument("ending.doc", kinds[0].source, kinds[0].filter, kinds[0].sourceExtension);
        const std::string book = MakeDocument("ending.xls", kinds[1].source, kinds[1].filter, kinds[1].sourceExtension);
        Connected word(registry, kinds[0]);
        Connected excel(registry, kinds[1]);
        ASSERT_TRUE(kinds[0].open(word.app, ToUtf16(text)));
        ASSERT_TRUE(kinds[1].open(excel.app, ToUtf16(book)));
        // Kept so that the restart below can be shown to be a new process.
        const pid_t old = SharedOffice().StartedPid();

        end();
        // Counts only Word's Quit events, since the sink may also have recorded close events.
        const auto quits = [&] {
            return std::count_if(word.sink->raised_.begin(), word.sink->raised_.end(),
                                 [](const Raised& r) { return r.id == Word::Event::Quit; });
        };
        // Waits for one Word Quit and for any Excel event. Only after the pause below are the
        // exact counts checked.
        ASSERT_TRUE(WaitUntil([&] { return quits() == 1 && !excel.sink->raised_.empty(); }, 20000));
        WaitUntil([] { return false; }, 500);
        EXPECT_EQ(quits(), 1);
        EXPECT_EQ(word.sink->raised_.back().id, Word::Event::Quit);
        // Quit carries no arguments, so its recorded file stays empty.
        EXPECT_EQ(word.sink->raised_.back().count, 0u);
        // The workbook's server has no quit event: its workbook is reported closed.
        ASSERT_EQ(excel.sink->raised_.size(), 1u);
        EXPECT_EQ(excel.sink->raised_[0].id, Excel::Event::WorkbookBeforeClose);
        EXPECT_EQ(excel.sink->raised_[0].file, book);
        EXPECT_TRUE(windows.Windows().empty());
        // After the ending, Word's application reports no active document.
        EXPECT_FALSE(word.app.GetProperty(Word::Application::ActiveDocument).toDispatch());

        // The next call starts the suite again.
        const DispatchDriver again = kinds[0].open(word.app, ToUtf16(text));
        ASSERT_TRUE(again);
        // A new, nonzero PID shows that the open above restarted the suite.
        EXPECT_NE(SharedOffice().StartedPid(), old);
        EXPECT_NE(SharedOffice().StartedPid(), 0);
        // Closes the reopened document through the client's own Close, which the earlier test
        // shows raises no event, before the next ending recreates the same files.
        ByRefArgs close(Word::SaveChangesValues(0, 0, 0));
        again.Call(Word::Document::Close, close.Refs());
    }
}
