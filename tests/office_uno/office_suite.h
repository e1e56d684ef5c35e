#pragma once
// The office suite shared by every test of one test program: started (headless unless asked) with
// a private profile in a temporary folder when the program starts, ended (by its process id if it
// will not end) when the program ends. Plus small helpers that make and read documents with the suite itself.

#include <functional>
#include <memory>
#include <string>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include "office/uno/hv_office_process.h"
#include "office/uno/hv_uno_document.h"
#include "support/test_files.h"
#include "support/wait_until.h"

// Registers the shared suite as a GoogleTest environment; call from main before RUN_ALL_TESTS.
// A suite that is not headless shows its windows on the test's display.
void AddOfficeSuiteEnvironment(bool headless = true);

HvOfficeProcess& SharedOffice();
// The shared suite's desktop (started again if it ended); fails the test when it cannot be had.
css::uno::Reference<css::frame::XDesktop2> OfficeDesktop();
// A folder of this test program, removed with it.
std::string TestFolder();

// How long to wait for what the suite does: it answers slowly on a loaded machine, and the wait ends
// as soon as it has answered.
constexpr int kSuiteWaitMs = 60000;

// Opens a document without a window; fails the test when the suite cannot open it.
std::unique_ptr<HvUnoDocument> OpenHidden(const std::string& path, bool readOnly);
// Writes `source` as a file with the extension `sourceExtension` (plain text, or a flat XML document
// such as "fods" or "fodp") and has the suite convert it with the export filter `filter` (e.g.
// "MS Word 97") to `<TestFolder>/<name>`; returns the path.
std::string MakeDocument(const std::string& name, const std::string& source, const std::string& filter,
                         const std::string& sourceExtension = "txt");
// A flat XML document of the given kind ("text", "spreadsheet", "presentation") around `body`
// (the content of office:body), for MakeDocument.
std::string FlatDocument(const std::string& kind, const std::string& body);
// Dispatches a command (e.g. ".uno:Save") on the document's frame, as the suite's menu does.
void DispatchOnFrame(HvUnoDocument& document, const char* command);
// `arguments` are the command's (e.g. the URL a Save As answers its dialog with).
void DispatchOnFrame(const css::uno::Reference<css::frame::XFrame>& frame, const char* command,
                     const css::uno::Sequence<css::beans::PropertyValue>& arguments = {});
// The text of a text document as the suite reads it.
std::string DocumentText(const std::string& path);
// The import filter the suite detects for the file.
std::string DocumentFilter(const std::string& path);
// The suite's open document loaded from `path`, or null.
css::uno::Reference<css::frame::XModel> ModelOf(const std::string& path);
