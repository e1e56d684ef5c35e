#pragma once
// Automation objects handed to a page script. The page gets a handle, and its proxy forwards
// property reads, property writes and method calls by member name: the name is looked up with
// GetIDsOfNames, then the member is invoked through a dispatch driver. Values cross as JSON: strings, integers,
// booleans and null as themselves, objects as {"o": handle}; a missing result reads as undefined.
//
// GUI thread. Owned by the window whose page holds the handles; it keeps one reference on each
// object handed out, so the objects live at least as long as it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "platform/automation/dispatch.h"

class HvScriptObjects {
public:
    // The handle of `object` as a script value ({"o": handle}); the same object keeps its handle.
    // Null for no object.
    QJsonValue Hand(const ComPtr<IDispatch>& object);

    // The answers of the proxy's operations, as the shim reads them: {"r": value} for a value, {} for
    // undefined, {"m": true} when the member is a method (it reads as a function), {"e": "0x..."}
    // when the object fails the call (the proxy throws).
    QJsonObject Get(std::int64_t handle, const std::string& name);
    QJsonObject Put(std::int64_t handle, const std::string& name, const QJsonValue& value);
    QJsonObject Call(std::int64_t handle, const std::string& name, const QJsonArray& arguments);

    ComPtr<IDispatch> Object(std::int64_t handle) const;

private:
    HRESULT Member(std::int64_t handle, const std::string& name, ComPtr<IDispatch>& object, DISPID& dispId);
    // One call through a driver: its status and, when it succeeded, its result.
    static HRESULT Invoke(const ComPtr<IDispatch>& object, DISPID dispId, InvokeKind kind, std::vector<Variant> args,
                          Variant& result);
    QJsonObject Answer(HRESULT hr, const Variant& result);
    bool ToVariant(const QJsonValue& value, Variant& out) const;

    std::map<std::int64_t, ComPtr<IDispatch>> m_objects;
    std::int64_t m_nextHandle = 1;
};

// The text a failed call shows: "0x" and the status in upper-case hexadecimal.
std::string HresultText(HRESULT hr);
