/*
 * Records every call made on a test server object and describes each argument as a type word, the
 * type behind it and a printable value. TestObject::Invoke logs the call first, then either
 * returns a failure set up through FailOn or hands the call to the subclass's Handle. Records and
 * ByRefRecords build the expected lists that tests compare against a log.
 */
#include "test_object.h"

#include <cstdio>

#include "office/hv_office_text.h"

// vt is the argument's own type word and innerVt is the type after dereferencing. A Boolean
// reference with a non-null pointer is recorded by the value it points to, so VARIANT_TRUE gives
// "-1".
ArgRecord Describe(const Variant& v)
{
    const Variant& value = v.deref();
    ArgRecord record{v.vt(), value.vt(), {}};
    if (v.boolRef()) {
        record.innerVt = static_cast<std::uint16_t>(VarType::Bool);
        record.value = std::to_string(*v.boolRef());
        return record;
    }
    switch (value.type()) {
    case VarType::I2:
    case VarType::I4:
    case VarType::Bool: record.value = std::to_string(value.toInt()); break;
    case VarType::Bstr: record.value = ToUtf8(value.toString()); break;
    case VarType::Dispatch: record.value = "dispatch"; break;
    case VarType::Error: {
        char hex[16];
        // Errors are written as eight upper-case hex digits after "0x".
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value.toError()));
        record.value = hex;
        break;
    }
    default: break;
    }
    return record;
}

std::vector<ArgRecord> Records(const std::vector<Variant>& values)
{
    std::vector<ArgRecord> records;
    for (const Variant& v : values)
        records.push_back(Describe(v));
    return records;
}

// The values are recorded as if each were passed through a variant pointer: vt becomes 0x400C,
// while innerVt and value stay as Records gave them.
std::vector<ArgRecord> ByRefRecords(const std::vector<Variant>& values)
{
    std::vector<ArgRecord> records = Records(values);
    for (ArgRecord& r : records)
        r.vt = VT_BYREF | static_cast<std::uint16_t>(VarType::Variant);
    return records;
}

std::vector<InvokeRecord> InvokeLog::CallsOf(const std::string& objectClass, DISPID id) const
{
    std::vector<InvokeRecord> calls;
    for (const InvokeRecord& r : m_calls)
        if (r.objectClass == objectClass && r.id == id)
            calls.push_back(r);
    return calls;
}

std::vector<std::string> InvokeLog::Sequence() const
{
    std::vector<std::string> sequence;
    for (const InvokeRecord& r : m_calls)
        sequence.push_back(r.objectClass + "." + std::to_string(r.id));
    return sequence;
}

void InvokeLog::FailOn(std::string objectClass, DISPID id, HRESULT hr, HRESULT code, std::u16string description)
{
    m_failures[{std::move(objectClass), id}] = Failure{hr, code, std::move(description)};
}

const InvokeLog::Failure* InvokeLog::FailureFor(const std::string& objectClass, DISPID id) const
{
    const auto it = m_failures.find({objectClass, id});
    return it == m_failures.end() ? nullptr : &it->second;
}

HRESULT TestObject::Invoke(DISPID id, const Guid&, InvokeKind kind, DispParams& params, Variant* result,
                           ExcepInfo* excepInfo)
{
    // The call is logged before the failure check, so failed calls still appear in the log and in
    // Sequence.
    InvokeRecord record{m_class, id, kind, {}};
    for (size_t i = 0; i < params.args.size(); ++i)
        record.args.push_back(Describe(*params.argAt(i)));
    m_log->Add(std::move(record));
    if (const InvokeLog::Failure* failure = m_log->FailureFor(m_class, id)) {
        // Exception details are filled in only for DISP_E_EXCEPTION, and only when the caller gave
        // somewhere to put them.
        if (failure->hr == DISP_E_EXCEPTION && excepInfo)
            *excepInfo = ExcepInfo{failure->code, u"test server", failure->description};
        return failure->hr;
    }
    // A caller that wants no result still gets a local slot, so Handle always has somewhere to
    // write.
    Variant ignored;
    return Handle(id, kind, params, result ? *result : ignored);
}

HRESULT TestObject::GetIDsOfNames(const std::u16string& name, DISPID& dispId)
{
    // dispId is set to -1 first, so a refused lookup never leaves an old id behind. Without a
    // lookup, every name is unknown.
    dispId = -1;
    return m_names ? m_names(m_class, name, dispId) : DISP_E_UNKNOWNNAME;
}
