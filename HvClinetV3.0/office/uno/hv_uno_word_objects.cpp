#include "office/uno/hv_uno_word_objects.h"

#include <filesystem>
#include <functional>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "office/uno/hv_uno_strings.h"
#include "office/uno/hv_uno_word_server.h"

using namespace css;
using css::uno::Reference;

namespace {

using DocumentPtr = std::shared_ptr<HvUnoServedDocument>;
using RangeFinder = std::function<Reference<text::XTextRange>()>;

bool IsText(const Variant& argument) { return argument.type() == VarType::Bstr; }

Reference<text::XText> BodyOf(const DocumentPtr& document)
{
    return Reference<text::XTextDocument>(document->Uno().Model(), uno::UNO_QUERY_THROW)->getText();
}

Reference<container::XNameAccess> BookmarksOf(const DocumentPtr& document)
{
    return Reference<text::XBookmarksSupplier>(document->Uno().Model(), uno::UNO_QUERY_THROW)->getBookmarks();
}

// The objects hold their application, so it outlives them and the documents they reach.
class WordObject : public HvUnoObject {
protected:
    explicit WordObject(HvUnoWordServer& server) : m_server(&server) {}
    HvUnoWordServer& Server() { return *m_server; }

private:
    ComPtr<HvUnoWordServer> m_server;
};

// A stretch of a document's text: a bookmark's, or the document's end.
class WordRange final : public WordObject {
public:
    WordRange(HvUnoWordServer& server, DocumentPtr document, RangeFinder find)
        : WordObject(server), m_document(std::move(document)), m_find(std::move(find))
    {
    }
    Reference<text::XTextRange> Find() const { return m_find(); }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override;
    DocumentPtr m_document;
    RangeFinder m_find;
};

// The pictures of a range: a picture from a file placed there, in the line.
class WordInlineShapes final : public WordObject {
public:
    WordInlineShapes(HvUnoWordServer& server, DocumentPtr document)
        : WordObject(server), m_document(std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (id != Word::InlineShapes::AddPicture || kind != InvokeKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        if (params.args.size() != 4 || !IsText(*params.argAt(0)) || params.argAt(3)->type() != VarType::Dispatch)
            return DISP_E_TYPEMISMATCH;
        const ComPtr<IDispatch> rangeObject = params.argAt(3)->toDispatch();
        auto* range = dynamic_cast<WordRange*>(rangeObject.Get());
        std::vector<Variant> expected{Variant::Bstr(params.argAt(0)->toString())};
        for (const Variant& rest : Word::AddPictureValues(rangeObject))
            expected.push_back(rest);
        if (!range || !HvArgumentsAre(params, expected))
            return DISP_E_TYPEMISMATCH;
        const std::string path = ToUtf8(params.argAt(0)->toString());
        const rtl::OUString url = HvFileUrl(path);
        HvUnoCheck(!url.isEmpty(), "not an absolute path: " + path);
        const Reference<uno::XInterface> created =
            Reference<lang::XMultiServiceFactory>(m_document->Uno().Model(), uno::UNO_QUERY_THROW)
                ->createInstance("com.sun.star.text.TextGraphicObject");
        Reference<beans::XPropertySet>(created, uno::UNO_QUERY_THROW)->setPropertyValue("GraphicURL", uno::Any(url));
        const Reference<text::XTextRange> at = range->Find();
        at->getText()->insertTextContent(at, Reference<text::XTextContent>(created, uno::UNO_QUERY_THROW), false);
        result = Variant::Dispatch(rangeObject);
        return S_OK;
    }
    DocumentPtr m_document;
};

HRESULT WordRange::Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result)
{
    if (id == Word::Range::Text && kind == InvokeKind::PropertyPut) {
        if (params.args.size() != 1 || !IsText(*params.argAt(0)))
            return DISP_E_TYPEMISMATCH;
        m_find()->setString(HvToOUString(ToUtf8(params.argAt(0)->toString())));
        return S_OK;
    }
    if (id == Word::Range::InlineShapes && kind == InvokeKind::PropertyGet) {
        if (!params.args.empty())
            return DISP_E_TYPEMISMATCH;
        result = Variant::Dispatch(MakeCom<WordInlineShapes>(Server(), m_document));
        return S_OK;
    }
    if (id == Word::Range::InsertFile && kind == InvokeKind::Method) {
        if (params.args.empty() || !IsText(*params.argAt(0)))
            return DISP_E_TYPEMISMATCH;
        const std::u16string path = params.argAt(0)->toString();
        std::vector<Variant> expected{Variant::Bstr(path)};
        for (const Variant& rest : Word::InsertFileValues())
            expected.push_back(rest);
        if (!HvArgumentsAre(params, expected))
            return DISP_E_TYPEMISMATCH;
        const rtl::OUString url = HvFileUrl(ToUtf8(path));
        HvUnoCheck(!url.isEmpty(), "not an absolute path: " + ToUtf8(path));
        const Reference<text::XTextRange> range = m_find();
        const Reference<text::XTextCursor> cursor = range->getText()->createTextCursorByRange(range);
        Reference<document::XDocumentInsertable>(cursor, uno::UNO_QUERY_THROW)->insertDocumentFromURL(url, {});
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

RangeFinder EndOf(const DocumentPtr& document)
{
    return [document] { return BodyOf(document)->getEnd(); };
}

class WordBookmark final : public WordObject {
public:
    WordBookmark(HvUnoWordServer& server, DocumentPtr document, rtl::OUString name)
        : WordObject(server), m_document(std::move(document)), m_name(std::move(name))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (id != Word::Bookmark::Range || kind != InvokeKind::PropertyGet)
            return DISP_E_MEMBERNOTFOUND;
        if (!params.args.empty())
            return DISP_E_TYPEMISMATCH;
        const DocumentPtr document = m_document;
        const rtl::OUString name = m_name;
        result = Variant::Dispatch(MakeCom<WordRange>(Server(), document, [document, name] {
            return Reference<text::XTextContent>(BookmarksOf(document)->getByName(name), uno::UNO_QUERY_THROW)
                ->getAnchor();
        }));
        return S_OK;
    }
    DocumentPtr m_document;
    rtl::OUString m_name;
};

class WordBookmarks final : public WordObject {
public:
    WordBookmarks(HvUnoWordServer& server, DocumentPtr document) : WordObject(server), m_document(std::move(document)) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (kind != InvokeKind::Method || (id != Word::Bookmarks::Exists && id != Word::Bookmarks::Item))
            return DISP_E_MEMBERNOTFOUND;
        // Exists takes the name by value, Item through a variant pointer.
        const bool byPointer = id == Word::Bookmarks::Item;
        if (params.args.size() != 1 || !IsText(*params.argAt(0)) || params.argAt(0)->isByRef() != byPointer)
            return DISP_E_TYPEMISMATCH;
        const rtl::OUString name = HvToOUString(ToUtf8(params.argAt(0)->toString()));
        const bool exists = BookmarksOf(m_document)->hasByName(name);
        if (id == Word::Bookmarks::Exists) {
            result = Variant::Bool(exists);
            return S_OK;
        }
        HvUnoCheck(exists, "no bookmark " + ToUtf8(params.argAt(0)->toString()));
        result = Variant::Dispatch(MakeCom<WordBookmark>(Server(), m_document, name));
        return S_OK;
    }
    DocumentPtr m_document;
};

class WordDocument final : public WordObject {
public:
    WordDocument(HvUnoWordServer& server, DocumentPtr document) : WordObject(server), m_document(std::move(document)) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        std::string error;
        if (kind == InvokeKind::PropertyGet) {
            if (!params.args.empty())
                return DISP_E_TYPEMISMATCH;
            const std::filesystem::path path = m_document->Uno().Path();
            switch (id) {
            case Word::Document::Name: result = Variant::Bstr(ToUtf16(path.filename().string())); return S_OK;
            case Word::Document::Path: result = Variant::Bstr(ToUtf16(path.parent_path().string())); return S_OK;
            case Word::Document::Bookmarks:
                result = Variant::Dispatch(MakeCom<WordBookmarks>(Server(), m_document));
                return S_OK;
            default: return DISP_E_MEMBERNOTFOUND;
            }
        }
        if (kind != InvokeKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        switch (id) {
        case Word::Document::SaveAs: {
            if (params.args.empty() || !IsText(*params.argAt(0)))
                return DISP_E_TYPEMISMATCH;
            const std::u16string path = params.argAt(0)->toString();
            if (!HvArgumentsAre(params, Word::SaveAsValues(path)))
                return DISP_E_TYPEMISMATCH;
            HvUnoCheck(m_document->Uno().StoreAs(ToUtf8(path), error), error);
            return S_OK;
        }
        case Word::Document::PrintOut:
            if (!HvArgumentsAre(params, Word::PrintOutValues()))
                return DISP_E_TYPEMISMATCH;
            HvUnoCheck(m_document->Uno().Print(error), error);
            return S_OK;
        case Word::Document::Close:
            if (!HvArgumentsAre(params, Word::SaveChangesValues(0, 0, 0)))
                return DISP_E_TYPEMISMATCH;
            m_document->Close();
            return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
    DocumentPtr m_document;
};

class WordDocuments final : public WordObject {
public:
    explicit WordDocuments(HvUnoWordServer& server) : WordObject(server) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (id != Word::Documents::Open || kind != InvokeKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        if (params.args.size() != 16 || !IsText(*params.argAt(0)))
            return DISP_E_TYPEMISMATCH;
        const std::u16string path = params.argAt(0)->toString();
        // Read-only (viewing, printing) or editable: nothing else.
        const bool readOnly = HvArgumentsAre(params, Word::OpenValues(path, 1));
        if (!readOnly && !HvArgumentsAre(params, Word::OpenValues(path, 0)))
            return DISP_E_TYPEMISMATCH;
        result = Variant::Dispatch(Server().DocumentObject(Server().Open(ToUtf8(path), readOnly)));
        return S_OK;
    }
};

class WordSelection final : public WordObject {
public:
    WordSelection(HvUnoWordServer& server, DocumentPtr document) : WordObject(server), m_document(std::move(document)) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (id == Word::Selection::Range && kind == InvokeKind::PropertyGet) {
            if (!params.args.empty())
                return DISP_E_TYPEMISMATCH;
            result = Variant::Dispatch(MakeCom<WordRange>(Server(), m_document, EndOf(m_document)));
            return S_OK;
        }
        if (kind != InvokeKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        switch (id) {
        // The selection always stands at the end of the document: going to the last line and
        // moving down a paragraph keep it there.
        case Word::Selection::GoTo:
            if (!HvArgumentsAre(params, Word::GoToLastLineValues()))
                return DISP_E_TYPEMISMATCH;
            result = Variant::Dispatch(MakeCom<WordRange>(Server(), m_document, EndOf(m_document)));
            return S_OK;
        case Word::Selection::MoveDown:
            if (!HvArgumentsAre(params, Word::MoveDownParagraphValues()))
                return DISP_E_TYPEMISMATCH;
            result = Variant::I4(0);
            return S_OK;
        case Word::Selection::TypeText: {
            if (params.args.size() != 1 || !IsText(*params.argAt(0)))
                return DISP_E_TYPEMISMATCH;
            const Reference<text::XText> body = BodyOf(m_document);
            body->insertString(body->getEnd(), HvToOUString(ToUtf8(params.argAt(0)->toString())), false);
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
    DocumentPtr m_document;
};

// The Save As dialog: shown by the suite for the Save As command the sinks are deciding; -1 when
// the document was saved, 0 when the user cancelled.
class WordDialog final : public WordObject {
public:
    explicit WordDialog(HvUnoWordServer& server) : WordObject(server) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (id != Word::Dialog::Show || kind != InvokeKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        if (!HvArgumentsAre(params, Word::ShowValues()))
            return DISP_E_TYPEMISMATCH;
        const DocumentPtr document = Server().Active();
        HvUnoCheck(document && document->pendingSaveAs, "the Save As dialog is shown only for a Save As command");
        const std::string before = document->Uno().Path();
        std::string error;
        HvUnoCheck(document->Uno().ForwardSave(*document->pendingSaveAs, error), error);
        const bool saved = document->Uno().Path() != before ||
                           !Reference<util::XModifiable>(document->Uno().Model(), uno::UNO_QUERY_THROW)->isModified();
        result = Variant::I4(saved ? -1 : 0);
        return S_OK;
    }
};

class WordDialogs final : public WordObject {
public:
    explicit WordDialogs(HvUnoWordServer& server) : WordObject(server) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (id != Word::Dialogs::Item || kind != InvokeKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        if (!HvArgumentsAre(params, {Variant::I4(Word::kSaveAsDialog)}))
            return DISP_E_TYPEMISMATCH;
        result = Variant::Dispatch(MakeCom<WordDialog>(Server()));
        return S_OK;
    }
};

} // namespace

ComPtr<IDispatch> HvMakeUnoWordDocuments(HvUnoWordServer& server) { return MakeCom<WordDocuments>(server); }

ComPtr<IDispatch> HvMakeUnoWordDocument(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document)
{
    return MakeCom<WordDocument>(server, std::move(document));
}

ComPtr<IDispatch> HvMakeUnoWordSelection(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document)
{
    return MakeCom<WordSelection>(server, std::move(document));
}

ComPtr<IDispatch> HvMakeUnoWordDialogs(HvUnoWordServer& server) { return MakeCom<WordDialogs>(server); }
