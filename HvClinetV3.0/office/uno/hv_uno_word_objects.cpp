// The document objects of the Word server: the documents, a document, and the Save As dialog.
#include "office/uno/hv_uno_word_objects.h"

#include <filesystem>

#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"

using namespace css;
using css::uno::Reference;

namespace {

using DocumentPtr = std::shared_ptr<HvUnoServedDocument>;

// The automation object for one served document: it reads the document's name, folder and
// bookmarks, and carries out SaveAs, PrintOut and Close on it.
class WordDocument final : public HvUnoWordDocumentObject {
public:
    WordDocument(HvUnoWordServer& server, DocumentPtr document)
        : HvUnoWordDocumentObject(server, Word::Class::Document, std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        // Whatever Word::CheckCall rejects for this class is answered with its code before the
        // document is touched.
        if (const HRESULT checked = Word::CheckCall(Word::Class::Document, id, kind, params); checked != S_OK)
            return checked;
        std::string error;
        if (kind == InvokeKind::PropertyGet) {
            // Name and Path split the suite's file path. For /home/u/a.odt, Name is a.odt and Path
            // is /home/u.
            const std::filesystem::path path = Document()->Uno().Path();
            switch (id) {
            case Word::Document::Name: result = Variant::Bstr(ToUtf16(path.filename().string())); return S_OK;
            case Word::Document::Path: result = Variant::Bstr(ToUtf16(path.parent_path().string())); return S_OK;
            case Word::Document::Bookmarks:
                // The Bookmarks object shares this served document, so it keeps the document alive
                // as long as it lives itself.
                result = Variant::Dispatch(HvMakeUnoWordBookmarks(Server(), Document()));
                return S_OK;
            default: return DISP_E_MEMBERNOTFOUND;
            }
        }
        switch (id) {
        case Word::Document::SaveAs: {
            // The first argument is the target path. A failed StoreAs throws through HvUnoCheck
            // before the title is renewed.
            const std::u16string path = params.argAt(0)->toString();
            HvUnoCheck(Document()->Uno().StoreAs(ToUtf8(path), error), error);
            // The document now carries the new file name, so its published window is retitled to
            // be found by it.
            Document()->RenewTitle();
            return S_OK;
        }
        case Word::Document::PrintOut: HvUnoCheck(Document()->Uno().Print(error), error); return S_OK;
        // Close withdraws the window and marks the document Closed, so the server's Active and
        // Visible skip it from then on.
        case Word::Document::Close: Document()->Close(); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
};

class WordDocuments final : public HvUnoWordObject {
public:
    explicit WordDocuments(HvUnoWordServer& server) : HvUnoWordObject(server, Word::Class::Documents) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Documents, id, kind, params); checked != S_OK)
            return checked;
        // Documents serves only Open. The file path and the read-only flag are taken from the
        // arguments, and the new document is appended last, which makes it the server's active
        // one.
        const std::u16string path = params.argAt(0)->toString();
        const bool readOnly = Word::OpensReadOnly(params);
        // A fresh Document object is made for every call; all of them share the same served
        // document.
        result = Variant::Dispatch(Server().DocumentObject(Server().Open(ToUtf8(path), readOnly)));
        return S_OK;
    }
};

// The Save As dialog: shown by the suite for the Save As command the sinks are deciding; -1 when
// the document was saved, 0 when the user cancelled.
class WordDialog final : public HvUnoWordObject {
public:
    explicit WordDialog(HvUnoWordServer& server) : HvUnoWordObject(server, Word::Class::Dialog) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Dialog, id, kind, params); checked != S_OK)
            return checked;
        // The dialog acts on the active document, and only while OnSaveCommand has put a Save As
        // request into pendingSaveAs, that is, from inside a DocumentBeforeSave sink.
        const DocumentPtr document = Server().Active();
        HvUnoCheck(document && document->pendingSaveAs, "the Save As dialog is shown only for a Save As command");
        // Saved when the document went to another file or its file was written again; a cancelled
        // dialog leaves both as they were, modified or not.
        const auto written = [](const std::string& path) {
            std::error_code ignored;
            // On error last_write_time returns file_time_type::min(), and the error is ignored. A
            // file that does not exist yet compares as never written.
            return std::filesystem::last_write_time(path, ignored);
        };
        const std::string before = document->Uno().Path();
        const auto writtenBefore = written(before);
        std::string error;
        // The suite's own Save As dialog runs inside ForwardSave, which returns once the user's
        // choice has been carried out.
        HvUnoCheck(document->Uno().ForwardSave(*document->pendingSaveAs, error), error);
        document->RenewTitle();
        // Saving a.odt as b.odt changes the path. Saving over a.odt keeps the path but moves its
        // write time. Cancelling changes neither and gives 0.
        const bool saved = document->Uno().Path() != before || written(before) != writtenBefore;
        result = Variant::I4(saved ? -1 : 0);
        return S_OK;
    }
};

class WordDialogs final : public HvUnoWordObject {
public:
    explicit WordDialogs(HvUnoWordServer& server) : HvUnoWordObject(server, Word::Class::Dialogs) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Dialogs, id, kind, params); checked != S_OK)
            return checked;
        // Every item asked for is answered with the Save As dialog; the argument naming the dialog
        // is not read here.
        result = Variant::Dispatch(MakeCom<WordDialog>(Server()));
        return S_OK;
    }
};

} // namespace

ComPtr<IDispatch> HvMakeUnoWordDocuments(HvUnoWordServer& server)
{
    return MakeCom<WordDocuments>(server);
}

// Each call builds a new object over the same served document, and the caller holds it by
// reference count.
ComPtr<IDispatch> HvMakeUnoWordDocument(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document)
{
    return MakeCom<WordDocument>(server, std::move(document));
}

ComPtr<IDispatch> HvMakeUnoWordDialogs(HvUnoWordServer& server)
{
    return MakeCom<WordDialogs>(server);
}
