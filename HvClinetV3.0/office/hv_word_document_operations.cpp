// The Word document operations of the pages: printing a server document, printing the active
// document, quitting, bookmarks, appending text and HTML. Members of HvCefClientWordApp.

#include <filesystem>
#include <fstream>

#include "office/hv_cef_client_word_app.h"
#include "office/hv_office_common.h"
#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace {

// The arguments of a call: leading plain values, then variant pointers to `byRef`'s values.
std::vector<Variant> WithRefs(std::vector<Variant> plain, ByRefArgs& byRef)
{
    // The references point into byRef's values, so byRef must stay alive until the call made with
    // the result returns.
    for (Variant& ref : byRef.Refs())
        plain.push_back(std::move(ref));
    return plain;
}

// The HTML file Word inserts: UTF-8 with its byte-order mark, so that no importer guesses a legacy
// code page, and every line feed written as carriage return and line feed.
bool WriteHtmlFile(const std::string& path, const std::string& html)
{
    // A path that cannot be opened leaves the stream failed, so the flush reports false. Example:
    // "a\nb" is written after the mark as "a\r\nb".
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "\xEF\xBB\xBF";
    for (const char c : html) {
        if (c == '\n')
            out << '\r';
        out << c;
    }
    return static_cast<bool>(out.flush());
}

} // namespace

bool HvCefClientWordApp::PrintRemoteWord(const std::string& url, bool confirm, bool close, bool visible)
{
    // Only one such operation runs at a time. A call made while another runs returns false, and
    // the other members return early while m_inOperation is set.
    const HvOperationScope operation(m_inOperation);
    if (!operation.Entered())
        return false;

    LetGo();
    m_readOnly = true;
    const std::string path = MakeTempDocumentPath(m_env.cacheFolder, "pkm", ".doc");
    if (path.empty())
        return false;
    const int code = m_env.transfers.DownloadQuietly(url, path, m_env.cookies.GetCookieString(url));
    if (code != 0) {
        m_env.boxes.Show(MessageBoxRequest{"下载文件失败，URL:" + url + "！", "错误代码:" + std::to_string(code),
                                           MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
        return false;
    }
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;

    // Word that was never shown is always closed again.
    const bool show = confirm || visible;
    // With confirm and visible both false, Word is never shown and closeAfter is true whatever
    // close says. With confirm true and close false, Word stays open after printing.
    const bool closeAfter = show ? close : true;
    StartupWordApplication(false, show);
    if (!m_application)
        return false;
    try {
        // ReadOnly 1 opens the document for viewing or printing. m_currentPath is set even when
        // the open fails.
        const DispatchDriver document = Open(path, 1);
        m_currentPath = path;
        if (!document) {
            ShowDocumentMissing("打开文档失败!");
            return false;
        }
        // The question belongs to Word's window when it is shown in front, else to the client.
        const MsgOwner owner =
            show && FindAndRaiseWordWindow(FileNameOf(path)) ? MsgOwner::TopMost : MsgOwner::MainWindow;
        // Answering anything but Yes leaves the document open and still returns true, so a
        // declined print is not a failure. Word is not closed even when closeAfter is set.
        if (confirm && m_env.boxes.Show(MessageBoxRequest{"是否立即打印？", "打印提示", MsgButtons::YesNo,
                                                          MsgIcon::None, owner}) != MsgResult::Yes)
            return true;
        if (closeAfter)
            m_application.SetProperty(Word::Application::Visible, Variant::Bool(false));
        ByRefArgs printOut(Word::PrintOutValues());
        document.Call(Word::Document::PrintOut, printOut.Refs());
        if (closeAfter) {
            m_application.SetProperty(Word::Application::Visible, Variant::Bool(false));
            // Each call gets its own ByRefArgs, because its values must live while that call runs.
            // Close and Quit both take SaveChanges, OriginalFormat and RouteDocument as I2 0.
            ByRefArgs closeArgs(Word::SaveChangesValues(0, 0, 0));
            document.Call(Word::Document::Close, closeArgs.Refs());
            ByRefArgs quitArgs(Word::SaveChangesValues(0, 0, 0));
            m_application.Call(Word::Application::Quit, quitArgs.Refs());
            m_env.clock.SleepMs(500);
            // onQuit runs here after a half-second pause, directly from this method.
            onQuit();
        }
        return true;
    } catch (const AutomationError& error) {
        ShowError(error);
        return false;
    }
}

void HvCefClientWordApp::PrintWordActiveDocument()
{
    if (!m_application || m_inOperation)
        return;
    try {
        // ActiveDocument is empty when no document is open, and then nothing is printed and
        // nothing is reported.
        const DispatchDriver document = m_application.GetObject(Word::Application::ActiveDocument);
        if (!document)
            return;
        ByRefArgs printOut(Word::PrintOutValues());
        document.Call(Word::Document::PrintOut, printOut.Refs());
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

void HvCefClientWordApp::QuitWordApp()
{
    if (!m_application || m_inOperation)
        return;
    try {
        // OriginalFormat is 1 here, unlike the 0 passed when quitting after a remote print.
        ByRefArgs quitArgs(Word::SaveChangesValues(0, 1, 0));
        m_application.Call(Word::Application::Quit, quitArgs.Refs());
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

// This does not check m_application and lets AutomationError through; the callers check
// m_application and catch. Exists comes first so that an unknown name yields nullopt instead of a
// failing Item call. Item takes the name through a variant pointer, while Exists takes a plain
// BSTR.
std::optional<DispatchDriver> HvCefClientWordApp::BookmarkRange(const std::string& name)
{
    const DispatchDriver document = m_application.GetObject(Word::Application::ActiveDocument);
    if (!document)
        return std::nullopt;
    const DispatchDriver bookmarks = document.GetObject(Word::Document::Bookmarks);
    const std::u16string wideName = ToUtf16(name);
    if (!bookmarks.Call(Word::Bookmarks::Exists, {Variant::Bstr(wideName)}).toBool())
        return std::nullopt;
    ByRefArgs item({Variant::Bstr(wideName)});
    return bookmarks.CallObject(Word::Bookmarks::Item, item.Refs()).GetObject(Word::Bookmark::Range);
}

void HvCefClientWordApp::SetBookmarkText(const std::string& name, const std::string& text)
{
    if (!m_application || m_inOperation)
        return;
    try {
        if (const auto range = BookmarkRange(name))
            range->SetProperty(Word::Range::Text, Variant::Bstr(ToUtf16(text)));
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

void HvCefClientWordApp::SetBookmarkImage(const std::string& name, const std::string& imagePath)
{
    if (!m_application || m_inOperation)
        return;
    try {
        const auto range = BookmarkRange(name);
        if (!range)
            return;
        // The bookmark's text is emptied first so that the picture takes the place of its content.
        // AddPicture then gets the same range as the place to insert.
        range->SetProperty(Word::Range::Text, Variant::Bstr(u""));
        ByRefArgs rest(Word::AddPictureValues(range->Object()));
        range->GetObject(Word::Range::InlineShapes)
            .Call(Word::InlineShapes::AddPicture, WithRefs({Variant::Bstr(ToUtf16(imagePath))}, rest));
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

// GoTo moves the selection to the last line, then MoveDown moves it down by paragraph. This places
// the selection at the document's end for typing or inserting.
std::optional<DispatchDriver> HvCefClientWordApp::SelectionAtEnd()
{
    const DispatchDriver selection = m_application.GetObject(Word::Application::Selection);
    if (!selection)
        return std::nullopt;
    ByRefArgs goTo(Word::GoToLastLineValues());
    selection.Call(Word::Selection::GoTo, goTo.Refs());
    ByRefArgs moveDown(Word::MoveDownParagraphValues());
    selection.Call(Word::Selection::MoveDown, moveDown.Refs());
    return selection;
}

void HvCefClientWordApp::AppendTextToEnd(const std::string& text)
{
    if (!m_application || m_inOperation)
        return;
    try {
        if (const auto selection = SelectionAtEnd())
            selection->Call(Word::Selection::TypeText, {Variant::Bstr(ToUtf16(text))});
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

void HvCefClientWordApp::AppendHtmlToEnd(const std::string& html)
{
    if (!m_application || m_inOperation)
        return;
    // The path is declared outside the try so that the file is removed even after an
    // AutomationError.
    std::string path;
    try {
        const auto selection = SelectionAtEnd();
        if (!selection)
            return;
        const DispatchDriver range = selection->GetObject(Word::Selection::Range);
        path = MakeTempDocumentPath(m_env.cacheFolder, "tmp", ".html");
        // A failed write removes whatever part of the file was created and inserts nothing.
        if (path.empty() || !WriteHtmlFile(path, html)) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            return;
        }
        ByRefArgs rest(Word::InsertFileValues());
        // The file name goes by value as a BSTR; the four optional parameters follow as pointers
        // to missing values.
        range.Call(Word::Range::InsertFile, WithRefs({Variant::Bstr(ToUtf16(path))}, rest));
    } catch (const AutomationError& error) {
        ShowError(error);
    }
    // The ".tmp" companion stays until the cleanup at exit.
    std::error_code ignored;
    // The HTML file is needed only while InsertFile runs, so it is removed whether the insert
    // succeeded or threw.
    if (!path.empty())
        std::filesystem::remove(path, ignored);
}
