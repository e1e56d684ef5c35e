#pragma once
// The objects below "Word.Application" served by the office suite: Documents, Document, Bookmarks,
// Bookmark, Range, InlineShapes, Selection, Dialogs and the Save As dialog. Each holds its
// application, so it outlives them and the documents they reach.
//
// GUI thread; shared by reference count.

#include <memory>
#include <utility>

#include "office/hv_word_automation.h"
#include "office/uno/hv_uno_automation.h"
#include "office/uno/hv_uno_word_server.h"

class HvUnoWordObject : public HvUnoObject {
public:
    HRESULT GetIDsOfNames(const std::u16string& name, DISPID& dispId) final
    {
        return Word::FindMember(m_class, name, dispId);
    }

protected:
    HvUnoWordObject(HvUnoWordServer& server, Word::Class objectClass) : m_server(&server), m_class(objectClass) {}
    HvUnoWordServer& Server() { return *m_server; }

private:
    ComPtr<HvUnoWordServer> m_server;
    const Word::Class m_class;
};

// An object of one of the server's documents.
class HvUnoWordDocumentObject : public HvUnoWordObject {
protected:
    HvUnoWordDocumentObject(HvUnoWordServer& server, Word::Class objectClass,
                            std::shared_ptr<HvUnoServedDocument> document)
        : HvUnoWordObject(server, objectClass),
          m_document(std::move(document))
    {
    }
    const std::shared_ptr<HvUnoServedDocument>& Document() const { return m_document; }

private:
    const std::shared_ptr<HvUnoServedDocument> m_document;
};

ComPtr<IDispatch> HvMakeUnoWordDocuments(HvUnoWordServer& server);
ComPtr<IDispatch> HvMakeUnoWordDocument(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document);
ComPtr<IDispatch> HvMakeUnoWordBookmarks(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document);
// The selection of the active document: at its end, where the client types and inserts.
ComPtr<IDispatch> HvMakeUnoWordSelection(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document);
ComPtr<IDispatch> HvMakeUnoWordDialogs(HvUnoWordServer& server);
