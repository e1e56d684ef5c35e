/*
 * Shared helpers for the suite tests. One global googletest environment starts an office suite
 * process with a private profile in a temporary folder and a fresh pipe name. Documents are opened
 * hidden through that suite. Files in a given filter are built by storing a converted copy of a
 * written source file, and their text or filter is read back by reopening them read-only.
 * AddOfficeSuiteEnvironment must run before any helper that reaches g_environment.
 */
#include "office_suite.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <memory>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "office/uno/hv_uno_document.h"
#include "office/uno/hv_uno_strings.h"

using namespace css;
using css::uno::Reference;

namespace {

class OfficeSuiteEnvironment : public testing::Environment {
public:
    explicit OfficeSuiteEnvironment(bool headless) : m_headless(headless) {}

    void SetUp() override
    {
        // Setup fails if the temporary folder could not be made or no suite program is found. The
        // profile and pipe are unique to this run.
        ASSERT_TRUE(m_folder.isValid());
        HvOfficeStartOptions options;
        options.program = HvFindOfficeProgram();
        ASSERT_FALSE(options.program.empty()) << "the office suite is not installed";
        options.profileFolder = m_folder.filePath(QStringLiteral("profile")).toStdString();
        options.pipeName = HvOfficePipeName();
        options.headless = m_headless;
        m_process = std::make_unique<HvOfficeProcess>(options);
        std::string error;
        ASSERT_TRUE(m_process->Desktop(error).is()) << error;
    }

    // The process ends its suite, by its id if it will not end, and collects it: its id may then be
    // another program's already, so nothing here sends to it afterwards.
    void TearDown() override { m_process.reset(); }

    HvOfficeProcess& Process() { return *m_process; }
    std::string Folder() const { return m_folder.path().toStdString(); }

private:
    bool m_headless;
    QTemporaryDir m_folder;
    std::unique_ptr<HvOfficeProcess> m_process;
};

// Stays null until AddOfficeSuiteEnvironment runs. googletest owns the environment once it is
// added.
OfficeSuiteEnvironment* g_environment = nullptr;

} // namespace

void AddOfficeSuiteEnvironment(bool headless)
{
    g_environment = new OfficeSuiteEnvironment(headless);
    testing::AddGlobalTestEnvironment(g_environment);
}

HvOfficeProcess& SharedOffice()
{
    return g_environment->Process();
}

Reference<frame::XDesktop2> OfficeDesktop()
{
    std::string error;
    Reference<frame::XDesktop2> desktop = SharedOffice().Desktop(error);
    // Failure is recorded as non-fatal, so callers may still receive an empty reference.
    EXPECT_TRUE(desktop.is()) << error;
    return desktop;
}

std::string TestFolder()
{
    return g_environment->Folder();
}

std::unique_ptr<HvUnoDocument> OpenHidden(const std::string& path, bool readOnly)
{
    HvUnoOpenOptions options;
    options.hidden = true;
    options.readOnly = readOnly;
    std::string error;
    auto document = HvUnoDocument::Open(OfficeDesktop(), path, options, error);
    // The failure is recorded with the open error, and a null pointer is returned.
    EXPECT_TRUE(document) << error;
    return document;
}

std::string MakeDocument(const std::string& name, const std::string& source, const std::string& filter,
                         const std::string& sourceExtension)
{
    // For example, name "book.xls" and extension "fods" give source "book.xls.source.fods", which
    // is stored as "book.xls" in the filter. If the source cannot be opened, an empty path is
    // returned.
    const std::string sourcePath = TestFolder() + "/" + name + ".source." + sourceExtension;
    const std::string target = TestFolder() + "/" + name;
    std::ofstream(sourcePath, std::ios::binary | std::ios::trunc) << source;
    auto document = OpenHidden(sourcePath, true);
    if (!document)
        return {};
    std::string error;
    EXPECT_TRUE(document->StoreCopy(target, error, filter)) << error;
    EXPECT_TRUE(document->Close(error)) << error;
    return target;
}

std::string FlatDocument(const std::string& kind, const std::string& body)
{
    static const char namespaces[] =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\"";
    // Wraps the body in an office:document whose mimetype ends with kind, for example
    // application/vnd.oasis.opendocument.spreadsheet.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document ") + namespaces +
           " office:mimetype=\"application/vnd.oasis.opendocument." + kind + "\"><office:body>" + body +
           "</office:body></office:document>\n";
}

void DispatchOnFrame(HvUnoDocument& document, const char* command)
{
    DispatchOnFrame(document.Frame(), command);
}

void DispatchOnFrame(const Reference<frame::XFrame>& frame, const char* command,
                     const uno::Sequence<beans::PropertyValue>& arguments)
{
    util::URL url;
    url.Complete = rtl::OUString::createFromAscii(command);
    // parseStrict fills the URL's parts from Complete, which the dispatch provider needs before it
    // can resolve the command.
    util::URLTransformer::create(SharedOffice().RemoteContext())->parseStrict(url);
    Reference<frame::XDispatchProvider> provider(frame, uno::UNO_QUERY_THROW);
    const Reference<frame::XDispatch> dispatch = provider->queryDispatch(url, "_self", 0);
    // A fatal assert here returns from this helper only, and the command is not dispatched.
    ASSERT_TRUE(dispatch.is());
    dispatch->dispatch(url, arguments);
}

std::string DocumentText(const std::string& path)
{
    auto document = OpenHidden(path, true);
    if (!document)
        return {};
    std::string error;
    // The query throws if the reopened file is not a text document.
    Reference<text::XTextDocument> textDocument(document->Model(), uno::UNO_QUERY_THROW);
    const std::string text = HvToUtf8(textDocument->getText()->getString());
    document->Close(error);
    return text;
}

std::string DocumentFilter(const std::string& path)
{
    auto document = OpenHidden(path, true);
    if (!document)
        return {};
    std::string error;
    std::string filter;
    for (const beans::PropertyValue& arg : document->Model()->getArgs()) {
        rtl::OUString name;
        // Scans the model's load arguments for FilterName. The last matching entry wins, and the
        // result stays empty if there is none.
        if (arg.Name == "FilterName" && (arg.Value >>= name))
            filter = HvToUtf8(name);
    }
    document->Close(error);
    return filter;
}

// Returns the first desktop component whose URL matches the file URL of path, or null if none
// does.
Reference<frame::XModel> ModelOf(const std::string& path)
{
    const rtl::OUString url = HvFileUrl(path);
    const Reference<container::XEnumeration> all = OfficeDesktop()->getComponents()->createEnumeration();
    while (all->hasMoreElements()) {
        Reference<frame::XModel> model(all->nextElement(), uno::UNO_QUERY);
        if (model.is() && model->getURL() == url)
            return model;
    }
    return nullptr;
}
