#pragma once
// A tiny scriptable stand-in registered as "Word.Application" by these tests only: two properties
// (Visible, Caption), one method (Add: joins its arguments, returns a new object of the same kind)
// and a log of every invoke by name. Members are found by name (GetIDOfName) as a script's are.

#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"

class TestWordServer final : public IDispatch {
public:
    enum : DISPID { kVisible = 1, kCaption = 2, kAdd = 3 };

    HRESULT GetIDOfName(const std::u16string& name, DISPID& dispId) override
    {
        if (name == u"Visible")
            dispId = kVisible;
        else if (name == u"Caption")
            dispId = kCaption;
        else if (name == u"Add")
            dispId = kAdd;
        else
            return DISP_E_UNKNOWNNAME;
        return S_OK;
    }

    HRESULT Invoke(DISPID dispId, InvokeKind kind, DispParams& params, Variant* result) override
    {
        log.push_back(std::to_string(dispId) + ":" + std::to_string(static_cast<int>(kind)));
        Variant* value = dispId == kVisible ? &visible : dispId == kCaption ? &caption : nullptr;
        if (value && kind == InvokeKind::PropertyGet) {
            *result = *value;
            return S_OK;
        }
        if (value && kind == InvokeKind::PropertyPut && params.args.size() == 1) {
            *value = params.args[0];
            return S_OK;
        }
        if (dispId == kAdd && kind == InvokeKind::Method) {
            std::u16string joined;
            for (size_t i = 0; i < params.args.size(); ++i) {
                const Variant* a = params.argAt(i);
                joined += a->type() == VarType::Bstr ? a->toString() : u"#" + std::u16string(1, u'0' + a->toInt());
                joined += u'|';
            }
            added.push_back(joined);
            *result = Variant::Dispatch(std::make_shared<TestWordServer>());
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    Variant visible = Variant::Bool(false);
    Variant caption = Variant::Bstr(u"Microsoft Word");
    std::vector<std::u16string> added;
    std::vector<std::string> log;
};
