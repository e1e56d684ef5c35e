/*
 * Exercises the automation layer through two small dispatch objects: Sink records the event ids it
 * receives and counts its own deletion through a caller's int, and Server answers dispatch ids 1
 * to 3 with a result or one of two failures. The tests cover Variant references, QueryInterface,
 * ConnectionPoint advise, fire and unadvise by cookie, DispatchDriver errors, and reference counts
 * under threads. The deletion counter is how each test proves when the last reference destroys an
 * object. Because Sink's destructor is private, a Sink can only be ended through ComPtr or
 * Release.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/automation/dispatch_object.h"
#include "platform/automation/progid_registry.h"

namespace {

// Two distinct interface ids: Sink answers only kEvents, so a point built for kOtherEvents refuses
// it.
constexpr Guid kEvents = Guid::Parse("{000209FE-0000-0000-C000-000000000046}");
constexpr Guid kOtherEvents = Guid::Parse("{00024413-0000-0000-C000-000000000046}");

// Counts its own deletion; answers kEvents; records the event ids it receives.
class Sink final : public DispatchObject {
public:
    // Keeps a reference to the caller's counter, so that int must outlive the sink.
    explicit Sink(int& deleted) : m_deleted(deleted) {}
    HRESULT Invoke(DISPID dispId, const Guid&, InvokeKind, DispParams&, Variant*, ExcepInfo*) override
    {
        // Records the id before running the callback, so a callback that unadvises still leaves
        // this id in events.
        events.push_back(dispId);
        if (onEvent)
            onEvent();
        return S_OK;
    }
    std::vector<DISPID> events;
    std::function<void()> onEvent;

private:
    // Private so that only the final Release deletes; each deletion bumps the counter the tests
    // compare against.
    ~Sink() override { ++m_deleted; }
    // Hands out the IDispatch base only for kEvents; any other id yields null, which
    // QueryInterface reports as E_NOINTERFACE with a null out-pointer.
    void* FindInterface(const Guid& iid) override { return iid == kEvents ? static_cast<IDispatch*>(this) : nullptr; }
    int& m_deleted;
};

// Fails each call in the way its dispatch id says.
class Server final : public DispatchObject {
public:
    HRESULT Invoke(DISPID dispId, const Guid&, InvokeKind kind, DispParams& params, Variant* result,
                   ExcepInfo* excepInfo) override
    {
        switch (dispId) {
        // Id 1 returns the argument count; for example, Missing plus I2(0) gives I4(2).
        case 1: *result = Variant::I4(static_cast<std::int32_t>(params.args.size())); return S_OK;
        case 2:
            // Id 2 fills excepInfo with a code and description for the driver to raise; id 3
            // returns the same result with excepInfo left untouched.
            excepInfo->scode = static_cast<HRESULT>(0x800A13E9);
            excepInfo->description = u"文档已锁定";
            return DISP_E_EXCEPTION;
        case 3: return DISP_E_EXCEPTION; // no code given
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
};

TEST(Variant, TypedReferencesReadAndWriteTheirTargets)
{
    VariantBool cancel = VARIANT_FALSE;
    const Variant flag = Variant::BoolRef(&cancel);
    // vt() is the raw tag of the reference form, while type() names the target's type, here Bool.
    EXPECT_EQ(flag.vt(), 0x400B);
    EXPECT_EQ(flag.type(), VarType::Bool);
    *flag.boolRef() = VARIANT_TRUE;
    EXPECT_EQ(cancel, VARIANT_TRUE);
    // Reads through the reference, so VARIANT_TRUE converts to -1.
    EXPECT_EQ(flag.toInt(), -1);

    Variant target = Variant::I2(0);
    const Variant pointer = Variant::ByRef(&target);
    EXPECT_EQ(pointer.vt(), 0x400C);
    EXPECT_EQ(pointer.type(), VarType::I2);
    EXPECT_EQ(pointer.boolRef(), nullptr); // a variant pointer is no Boolean pointer

    int deleted = 0;
    {
        ComPtr<Sink> sink = MakeCom<Sink>(deleted);
        IDispatch* document = sink.Get();
        // DispatchRef borrows the caller's pointer. The Dispatch temporary on the next line holds
        // a reference only while it lives, so after the block sink was the last owner and deleted
        // reaches 1.
        const Variant lent = Variant::DispatchRef(&document);
        EXPECT_EQ(lent.toDispatch().Get(), document);
        EXPECT_EQ(Variant::Dispatch(sink).toDispatch().Get(), document);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(QueryInterface, AnswersByIdWithAReference)
{
    int deleted = 0;
    Sink* raw = new Sink(deleted);
    ComPtr<IDispatch> sink(raw);
    // Seeded non-null so that the next check proves a failed query clears the out-pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(sink->QueryInterface(kOtherEvents, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(sink->QueryInterface(kEvents, &out), S_OK);
    EXPECT_EQ(out, static_cast<IDispatch*>(raw));
    EXPECT_EQ(sink->Release(), 1u); // the reference QueryInterface added
    // Only the ComPtr's own reference remains now, so Reset deletes the sink.
    sink.Reset();
    EXPECT_EQ(deleted, 1);
}

TEST(ConnectionPoint, AdviseUnadviseWithCookies)
{
    int deleted = 0;
    ComPtr<ConnectionPoint> point = MakeCom<ConnectionPoint>(kEvents);
    ComPtr<Sink> first = MakeCom<Sink>(deleted);
    ComPtr<Sink> second = MakeCom<Sink>(deleted);
    std::uint32_t firstCookie = 0, secondCookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &firstCookie), S_OK);
    ASSERT_EQ(point->Advise(second.Get(), &secondCookie), S_OK);
    // Cookies are nonzero and distinct, so Unadvise can pick out one connection.
    EXPECT_NE(firstCookie, 0u);
    EXPECT_NE(firstCookie, secondCookie);

    DispParams none;
    // Fire returns how many sinks it called, here both.
    EXPECT_EQ(point->Fire(8, none), 2);
    EXPECT_EQ(point->Unadvise(firstCookie), S_OK);
    // A cookie works once; the second Unadvise finds no connection.
    EXPECT_EQ(point->Unadvise(firstCookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Fire(2, none), 1);
    EXPECT_EQ(first->events, (std::vector<DISPID>{8}));
    EXPECT_EQ(second->events, (std::vector<DISPID>{8, 2}));

    // The point held a reference until Unadvise: dropping ours now ends the first sink.
    first.Reset();
    EXPECT_EQ(deleted, 1);

    Guid iid;
    // Reports the id the point was constructed with.
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, kEvents);
}

TEST(ConnectionPoint, SinkWithoutTheEventInterfaceCannotConnect)
{
    int deleted = 0;
    ComPtr<ConnectionPoint> point = MakeCom<ConnectionPoint>(kOtherEvents);
    ComPtr<Sink> sink = MakeCom<Sink>(deleted);
    // Seeded with 7 to show that a refused Advise zeroes the cookie.
    std::uint32_t cookie = 7;
    EXPECT_EQ(point->Advise(sink.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    // A refused sink is not stored.
    EXPECT_EQ(point->Count(), 0);
}

TEST(ConnectionPoint, SinkUnadvisedAndReleasedInsideItsEventLivesToTheEnd)
{
    int deleted = 0;
    ComPtr<ConnectionPoint> point = MakeCom<ConnectionPoint>(kEvents);
    ComPtr<Sink> sink = MakeCom<Sink>(deleted);
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    Sink* raw = sink.Get();
    // The callback drops both the point's reference and the test's own while Invoke is still
    // running. Seeing deleted stay 0 inside and reach 1 after Fire shows the sink is held for the
    // whole call.
    raw->onEvent = [&] {
        point->Unadvise(cookie);
        sink.Reset();
        EXPECT_EQ(deleted, 0); // still inside its call
    };
    DispParams none;
    point->Fire(2, none);
    EXPECT_EQ(deleted, 1);
}

TEST(DispatchDriver, CallsAndFailures)
{
    ProgIdRegistry registry;
    DispatchDriver driver;
    // An unknown ProgID leaves the driver empty, and calling an empty driver throws
    // AutomationError with E_POINTER.
    EXPECT_EQ(driver.CreateDispatch(registry, u"Word.Application"), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(driver);
    try {
        driver.Call(1);
        FAIL() << "an empty driver called";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), E_POINTER);
    }

    registry.Register(u"Word.Application", [] { return MakeCom<Server>(); });
    // Lookup ignores case: registered as Word.Application, found as WORD.APPLICATION.
    ASSERT_EQ(driver.CreateDispatch(registry, u"WORD.APPLICATION"), S_OK);
    EXPECT_EQ(driver.Call(1, {Variant::Missing(), Variant::I2(0)}), Variant::I4(2));

    try {
        driver.Call(2);
        FAIL() << "no dispatch exception";
    } catch (const DispatchException& e) {
        EXPECT_EQ(e.scode(), static_cast<HRESULT>(0x800A13E9));
        EXPECT_EQ(e.description(), u"文档已锁定");
    }
    try {
        driver.Call(3);
        FAIL() << "no dispatch exception";
    } catch (const DispatchException& e) {
        EXPECT_EQ(e.scode(), DISP_E_EXCEPTION);
    }
    try {
        // The first handler fails the test if a DispatchException arrives, so a plain failure
        // result must come as AutomationError with its own code.
        driver.GetProperty(99);
        FAIL() << "no automation error";
    } catch (const DispatchException&) {
        FAIL() << "a plain failure is no dispatch exception";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), DISP_E_MEMBERNOTFOUND);
    }
}

TEST(RefCount, AddsAndDropsFromSeveralThreads)
{
    int deleted = 0;
    Sink* raw = new Sink(deleted);
    ComPtr<Sink> keep(raw);
    std::vector<std::thread> threads;
    // Four threads each run 20000 AddRef and Release pairs on one object; the count must end
    // exactly at keep's single reference.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([raw] {
            for (int i = 0; i < 20000; ++i) {
                raw->AddRef();
                raw->Release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(deleted, 0);
    // AddRef returns the new count, so 2 shows that only keep's reference survived the threads.
    EXPECT_EQ(raw->AddRef(), 2u);
    raw->Release();
    keep.Reset();
    EXPECT_EQ(deleted, 1);
}

} // namespace
