// The text objects of the Word server: bookmarks, ranges, pictures and the selection.
#include "office/uno/hv_uno_word_objects.h"

#include <functional>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "office/uno/hv_uno_strings.h"

using namespace css;
using css::uno::Reference;

namespace {

using DocumentPtr = std::shared_ptr<HvUnoServedDocument>;
using RangeFinder = std::function<Reference<text::XTextRange>()>;

// Queries the model each call; a model without the text document interface makes the query throw
// rather than yield null.
Reference<text::XText> BodyOf(const DocumentPtr& document)
{
    return Reference<text::XTextDocument>(document->Uno().Model(), uno::UNO_QUERY_THROW)->getText();
}

// Returns the model's live bookmark container, so names added or removed since the last call are
// seen; a model without bookmark support throws.
Reference<container::XNameAccess> BookmarksOf(const DocumentPtr& document)
{
    return Reference<text::XBookmarksSupplier>(document->Uno().Model(), uno::UNO_QUERY_THROW)->getBookmarks();
}

// A stretch of a document's text: a bookmark's, or the document's end.
class WordRange final : public HvUnoWordDocumentObject {
public:
    // The range keeps a finder instead of a range, so each member call resolves the stretch again
    // against the document as it is then. An end range follows text appended in the meantime, and
    // a bookmark range looks its bookmark up by name every time.
    WordRange(HvUnoWordServer& server, DocumentPtr document, RangeFinder find)
        : HvUnoWordDocumentObject(server, Word::Class::Range, std::move(document)),
          m_find(std::move(find))
    {
    }
    // Lets the pictures collection resolve a range it got as an argument to that range's current
    // position.
    Reference<text::XTextRange> Find() const { return m_find(); }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override;
    RangeFinder m_find;
};

// The pictures of a range: a picture from a file placed there, in the line.
class WordInlineShapes final : public HvUnoWordDocumentObject {
public:
    WordInlineShapes(HvUnoWordServer& server, DocumentPtr document)
        : HvUnoWordDocumentObject(server, Word::Class::InlineShapes, std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::InlineShapes, id, kind, params); checked != S_OK)
            return checked;
        // Argument 3 names the range and argument 0 the picture's file. The graphic is made by the
        // document's own factory and pointed at the file's URL before it is placed.
        const ComPtr<IDispatch> rangeObject = params.argAt(3)->toDispatch();
        // Only a range of this server says where in the document the picture goes.
        auto* range = dynamic_cast<WordRange*>(rangeObject.Get());
        if (!range)
            return DISP_E_TYPEMISMATCH;
        const std::string path = ToUtf8(params.argAt(0)->toString());
        const rtl::OUString url = HvFileUrl(path);
        // A path that gives no file URL is rejected before anything is created, and the path goes
        // into the message.
        HvUnoCheck(!url.isEmpty(), "not an absolute path: " + path);
        const Reference<uno::XInterface> created =
            Reference<lang::XMultiServiceFactory>(Document()->Uno().Model(), uno::UNO_QUERY_THROW)
                ->createInstance("com.sun.star.text.TextGraphicObject");
        Reference<beans::XPropertySet>(created, uno::UNO_QUERY_THROW)->setPropertyValue("GraphicURL", uno::Any(url));
        const Reference<text::XTextRange> at = range->Find();
        // With absorb false the picture goes in at the range and the range's text stays; the call
        // hands back the range it was given.
        at->getText()->insertTextContent(at, Reference<text::XTextContent>(created, uno::UNO_QUERY_THROW), false);
        result = Variant::Dispatch(rangeObject);
        return S_OK;
    }
};

HRESULT WordRange::Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result)
{
    // CheckCall admits only the argument shapes of the Word header, so the branches below read
    // their arguments without further checks.
    if (const HRESULT checked = Word::CheckCall(Word::Class::Range, id, kind, params); checked != S_OK)
        return checked;
    if (id == Word::Range::Text) {
        // Text replaces the whole stretch with the string. A bookmark's anchored text is
        // overwritten, while the empty end range has the string appended at the document's end.
        m_find()->setString(HvToOUString(ToUtf8(params.argAt(0)->toString())));
        return S_OK;
    }
    if (id == Word::Range::InlineShapes) {
        // The collection is built over the document, not over this range; where a picture goes is
        // set by the range passed to the collection's own call.
        result = Variant::Dispatch(MakeCom<WordInlineShapes>(Server(), Document()));
        return S_OK;
    }
    if (id == Word::Range::InsertFile) {
        const std::u16string path = params.argAt(0)->toString();
        const rtl::OUString url = HvFileUrl(ToUtf8(path));
        HvUnoCheck(!url.isEmpty(), "not an absolute path: " + ToUtf8(path));
        const Reference<text::XTextRange> range = m_find();
        // The file's content goes in at a cursor that spans the range. insertDocumentFromURL is
        // given no load properties.
        const Reference<text::XTextCursor> cursor = range->getText()->createTextCursorByRange(range);
        Reference<document::XDocumentInsertable>(cursor, uno::UNO_QUERY_THROW)->insertDocumentFromURL(url, {});
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// The finder holds the document by shared pointer, so a range made from it keeps the served
// document alive for as long as the client holds the range.
RangeFinder EndOf(const DocumentPtr& document)
{
    return [document] { return BodyOf(document)->getEnd(); };
}

class WordBookmark final : public HvUnoWordDocumentObject {
public:
    WordBookmark(HvUnoWordServer& server, DocumentPtr document, rtl::OUString name)
        : HvUnoWordDocumentObject(server, Word::Class::Bookmark, std::move(document)),
          m_name(std::move(name))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Bookmark, id, kind, params); checked != S_OK)
            return checked;
        // The document and the name are copied into the finder because the range can outlive this
        // bookmark object. Since the anchor is looked up on each use, a bookmark deleted later
        // makes the range's calls throw at getByName.
        const DocumentPtr document = Document();
        const rtl::OUString name = m_name;
        result = Variant::Dispatch(MakeCom<WordRange>(Server(), document, [document, name] {
            return Reference<text::XTextContent>(BookmarksOf(document)->getByName(name), uno::UNO_QUERY_THROW)
                ->getAnchor();
        }));
        return S_OK;
    }
    rtl::OUString m_name;
};

class WordBookmarks final : public HvUnoWordDocumentObject {
public:
    WordBookmarks(HvUnoWordServer& server, DocumentPtr document)
        : HvUnoWordDocumentObject(server, Word::Class::Bookmarks, std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Bookmarks, id, kind, params); checked != S_OK)
            return checked;
        // Both checked members take the name as argument 0, so it is read and looked up before the
        // member is known.
        const rtl::OUString name = HvToOUString(ToUtf8(params.argAt(0)->toString()));
        const bool exists = BookmarksOf(Document())->hasByName(name);
        if (id == Word::Bookmarks::Exists) {
            result = Variant::Bool(exists);
            return S_OK;
        }
        // Any member other than Exists requires the bookmark to exist, so a missing name is
        // rejected here and not later, when the range is used.
        HvUnoCheck(exists, "no bookmark " + ToUtf8(params.argAt(0)->toString()));
        result = Variant::Dispatch(MakeCom<WordBookmark>(Server(), Document(), name));
        return S_OK;
    }
};

class WordSelection final : public HvUnoWordDocumentObject {
public:
    WordSelection(HvUnoWordServer& server, DocumentPtr document)
        : HvUnoWordDocumentObject(server, Word::Class::Selection, std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Selection, id, kind, params); checked != S_OK)
            return checked;
        switch (id) {
        // The selection always stands at the end of the document: going to the last line and
        // moving down a paragraph keep it there.
        case Word::Selection::Range:
        case Word::Selection::GoTo:
            // Each call makes a fresh range object, and every one of them resolves to the current
            // end of the body.
            result = Variant::Dispatch(MakeCom<WordRange>(Server(), Document(), EndOf(Document())));
            return S_OK;
        // MoveDown moves nothing and reports 0.
        case Word::Selection::MoveDown: result = Variant::I4(0); return S_OK;
        case Word::Selection::TypeText: {
            const Reference<text::XText> body = BodyOf(Document());
            // TypeText appends at the body's end, the same place that Range and GoTo hand out, and
            // replaces no text.
            body->insertString(body->getEnd(), HvToOUString(ToUtf8(params.argAt(0)->toString())), false);
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
};

} // namespace

// These factories let the server's other objects make the collection and the selection, whose
// classes stay local to this file.
ComPtr<IDispatch> HvMakeUnoWordBookmarks(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document)
{
    return MakeCom<WordBookmarks>(server, std::move(document));
}

ComPtr<IDispatch> HvMakeUnoWordSelection(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document)
{
    return MakeCom<WordSelection>(server, std::move(document));
}
