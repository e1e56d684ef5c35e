#pragma once
// The base of the test servers' objects: every Invoke is recorded in the server's log (object class,
// dispatch id, kind, each argument's type word, the type behind a variant pointer and the value),
// and fails on demand before it is carried out. Members are also found by name, as scripts reach them. Lives on the
// test's thread; shared by reference count.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/dispatch_object.h"

struct ArgRecord {
    std::uint16_t vt = 0;      // the argument's own type word (0x400C for a variant pointer)
    std::uint16_t innerVt = 0; // the type of the value it stands for
    std::string value;         // numbers in decimal, texts in UTF-8, errors as 0x…, "dispatch"
    bool operator==(const ArgRecord&) const = default;
};

struct InvokeRecord {
    std::string objectClass;
    DISPID id = 0;
    InvokeKind kind = InvokeKind::Method;
    std::vector<ArgRecord> args; // in call order
};

// The argument as recorded.
ArgRecord Describe(const Variant& v);
// What a caller's argument list should record: a variant pointer to each of `values`.
std::vector<ArgRecord> ByRefRecords(const std::vector<Variant>& values);
std::vector<ArgRecord> Records(const std::vector<Variant>& values);

class InvokeLog {
public:
    void Add(InvokeRecord record) { m_calls.push_back(std::move(record)); }
    const std::vector<InvokeRecord>& Calls() const { return m_calls; }
    // The calls of one (class, id), in order.
    std::vector<InvokeRecord> CallsOf(const std::string& objectClass, DISPID id) const;
    // "Class.id" of every call, in order, for sequence checks.
    std::vector<std::string> Sequence() const;
    void Clear() { m_calls.clear(); }

    // From now on every call of (class, id) fails with `hr`; with DISP_E_EXCEPTION the server
    // reports `code` and `description`.
    void FailOn(std::string objectClass, DISPID id, HRESULT hr, HRESULT code = S_OK, std::u16string description = {});
    struct Failure {
        HRESULT hr;
        HRESULT code;
        std::u16string description;
    };
    const Failure* FailureFor(const std::string& objectClass, DISPID id) const;

private:
    std::vector<InvokeRecord> m_calls;
    std::map<std::pair<std::string, DISPID>, Failure> m_failures;
};

// A member's id by its name in an object class, as a script reaches it (GetIDsOfNames).
using MemberLookup = HRESULT (*)(const std::string& objectClass, std::u16string_view name, DISPID& dispId);

class TestObject : public DispatchObject {
public:
    // The id of a member of this object's class, through the lookup the object was given.
    HRESULT GetIDsOfNames(const std::u16string& name, DISPID& dispId) override;
    HRESULT Invoke(DISPID id, const Guid& riid, InvokeKind kind, DispParams& params, Variant* result,
                   ExcepInfo* excepInfo) final;

protected:
    TestObject(std::string objectClass, std::shared_ptr<InvokeLog> log, MemberLookup names = nullptr)
        : m_class(std::move(objectClass)),
          m_log(std::move(log)),
          m_names(names)
    {
    }
    // The call itself; `result` is never null here.
    virtual HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) = 0;

    InvokeLog& Log() { return *m_log; }
    const std::shared_ptr<InvokeLog>& SharedLog() const { return m_log; }

private:
    std::string m_class;
    std::shared_ptr<InvokeLog> m_log;
    MemberLookup m_names;
};
