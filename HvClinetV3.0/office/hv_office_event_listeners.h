#pragma once
// What the Office application objects hear from their servers' events, through their sinks. The
// document, workbook and presentation are lent for the call only: a listener may call through
// them but neither keeps nor releases them. Flags are VARIANT_BOOL (true is -1); a flag passed by
// pointer is the server's own and may be written. Called on the GUI thread, inside the event.

#include "platform/automation/dispatch.h"

class HvCefWordAppEventListener {
public:
    virtual void onDocumentBeforeSave(IDispatch* document, VariantBool* saveAsUI, VariantBool* cancel) = 0;
    virtual void onDocumentBeforeClose(IDispatch* document, VariantBool* cancel) = 0;
    virtual void onQuit() = 0;

protected:
    ~HvCefWordAppEventListener() = default;
};

class HvCefExcelAppEventListener {
public:
    virtual void OnWorkbookBeforeClose(IDispatch* workbook, VariantBool* cancel) = 0;
    virtual void OnWorkbookBeforeSave(IDispatch* workbook, VariantBool saveAsUI, VariantBool* cancel) = 0;

protected:
    ~HvCefExcelAppEventListener() = default;
};

class HvCefPptAppEventListener {
public:
    virtual void OnPresentationClose(IDispatch* presentation) = 0;
    virtual void OnPresentationSave(IDispatch* presentation) = 0;
    virtual void OnPresentationOpen(IDispatch* presentation) = 0;
    virtual void OnPresentationBeforeSave(IDispatch* presentation, VariantBool cancel) = 0;

protected:
    ~HvCefPptAppEventListener() = default;
};
