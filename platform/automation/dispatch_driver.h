#pragma once
// The client side of automation calls on one object, in the manner of a dispatch driver: it holds
// one reference on the object, makes calls by dispatch id and kind with the arguments in call
// order, and turns a failed call into an exception:
//   DispatchException  the server reported DISP_E_EXCEPTION, with its code and description;
//   AutomationError    any other failure (its status code), also calling an empty driver.
// Neither escapes the operation that catches it (see the Office objects).
//
// Lives on the thread that makes the calls; owned by value by its user.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"

class ProgIdRegistry;

class AutomationError : public std::runtime_error {
public:
    explicit AutomationError(HRESULT scode);
    HRESULT scode() const { return m_scode; }

private:
    HRESULT m_scode;
};

class DispatchException : public AutomationError {
public:
    // `code` is the server's status code (DISP_E_EXCEPTION when it gave none).
    DispatchException(HRESULT code, std::u16string description);
    const std::u16string& description() const { return m_description; }

private:
    std::u16string m_description;
};

class DispatchDriver {
public:
    DispatchDriver() = default;
    explicit DispatchDriver(ComPtr<IDispatch> object) : m_object(std::move(object)) {}

    // Releases what is held and creates a new object of `progId`; the status of the creation
    // (REGDB_E_CLASSNOTREG when no server is registered for it).
    HRESULT CreateDispatch(const ProgIdRegistry& registry, std::u16string_view progId);
    void AttachDispatch(ComPtr<IDispatch> object) { m_object = std::move(object); }
    void ReleaseDispatch() { m_object.Reset(); }
    const ComPtr<IDispatch>& Object() const { return m_object; }
    explicit operator bool() const { return static_cast<bool>(m_object); }

    // One call; `args` in call order. Throws AutomationError or DispatchException.
    Variant Invoke(DISPID dispId, InvokeKind kind, std::vector<Variant> args = {}) const;
    Variant GetProperty(DISPID dispId) const { return Invoke(dispId, InvokeKind::PropertyGet); }
    void SetProperty(DISPID dispId, Variant value) const
    {
        Invoke(dispId, InvokeKind::PropertyPut, {std::move(value)});
    }
    Variant Call(DISPID dispId, std::vector<Variant> args = {}) const
    {
        return Invoke(dispId, InvokeKind::Method, std::move(args));
    }
    // A dispatch the call returns (empty when it returned none), as a driver of its own.
    DispatchDriver GetObject(DISPID dispId) const { return DispatchDriver(GetProperty(dispId).toDispatch()); }
    DispatchDriver CallObject(DISPID dispId, std::vector<Variant> args = {}) const
    {
        return DispatchDriver(Call(dispId, std::move(args)).toDispatch());
    }

    // The object's interface `iid`, or null.
    template <class I>
    ComPtr<I> QueryInterface(const Guid& iid) const
    {
        return m_object.template As<I>(iid);
    }

private:
    ComPtr<IDispatch> m_object;
};
