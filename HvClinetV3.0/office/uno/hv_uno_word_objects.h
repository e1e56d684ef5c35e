#pragma once
// The objects below "Word.Application" served by the office suite: Documents, Document, Bookmarks,
// Bookmark, Range, Selection, Dialogs and the Save As dialog. Each holds its application.
//
// GUI thread; shared by reference count.

#include <memory>

#include "platform/automation/dispatch.h"

class HvUnoWordServer;
class HvUnoServedDocument;

ComPtr<IDispatch> HvMakeUnoWordDocuments(HvUnoWordServer& server);
ComPtr<IDispatch> HvMakeUnoWordDocument(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document);
// The selection of the active document: at its end, where the client types and inserts.
ComPtr<IDispatch> HvMakeUnoWordSelection(HvUnoWordServer& server, std::shared_ptr<HvUnoServedDocument> document);
ComPtr<IDispatch> HvMakeUnoWordDialogs(HvUnoWordServer& server);
