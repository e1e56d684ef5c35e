/*
 * Tests the ProgID factory and Variant basics with Counter, a dispatch object that answers only id
 * 1. An unknown ProgID fails and clears the out-pointer. A registered one is found regardless of
 * case and called with arguments built by DispParams::InCallOrder.
 */
#include <gtest/gtest.h>

#include "platform/automation/dispatch_factory.h"
#include "platform/automation/dispatch_object.h"
#include "platform/automation/progid_registry.h"

namespace {

class Counter final : public DispatchObject {
public:
    HRESULT Invoke(DISPID dispId, const Guid&, InvokeKind, DispParams& params, Variant* result, ExcepInfo*) override
    {
        if (dispId != 1)
            return DISP_E_MEMBERNOTFOUND;
        // Writes back through a by-reference argument and returns the first argument plus one.
        if (Variant* out = params.argAt(1); out && out->isByRef())
            out->deref() = Variant::Bstr(u"written");
        *result = Variant::I4(params.argAt(0)->toInt() + 1);
        return S_OK;
    }
};

TEST(CreateDispatchFromProgId, UnknownProgIdFailsAsUnregisteredClass)
{
    ProgIdRegistry registry;
    // Starts non-null so the test shows that a failed lookup clears it.
    ComPtr<IDispatch> out = MakeCom<Counter>();
    EXPECT_EQ(CreateDispatchFromProgId(registry, u"Word.Application", out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
}

TEST(CreateDispatchFromProgId, RegisteredServerIsCreatedAndCalled)
{
    ProgIdRegistry registry;
    registry.Register(u"Word.Application", [] { return MakeCom<Counter>(); });
    ComPtr<IDispatch> word;
    ASSERT_EQ(CreateDispatchFromProgId(registry, u"word.application", word), S_OK);
    ASSERT_NE(word, nullptr);

    Variant target;
    // InCallOrder takes arguments as written and stores them last first, while argAt indexes in
    // call order. So argAt(0) is 41, giving 42, and the string written through argAt(1) lands in
    // target.
    DispParams params = DispParams::InCallOrder({Variant::I4(41), Variant::ByRef(&target)});
    EXPECT_EQ(params.args.front().isByRef(), true); // last argument first
    Variant result;
    ASSERT_EQ(word->Invoke(1, IID_NULL, InvokeKind::Method, params, &result, nullptr), S_OK);
    EXPECT_EQ(result, Variant::I4(42));
    EXPECT_EQ(target.toString(), u"written");
    // Any id other than 1 is refused with DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(word->Invoke(2, IID_NULL, InvokeKind::Method, params, &result, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(Variant, MissingArgumentAndConversions)
{
    EXPECT_TRUE(Variant::Missing().isMissing());
    EXPECT_EQ(Variant::Missing().type(), VarType::Error);
    // Only Missing counts as missing, though other error variants share its Error type.
    EXPECT_FALSE(Variant::Error(E_FAIL).isMissing());
    // True converts to -1, and a string converts to 0.
    EXPECT_EQ(Variant::Bool(true).toInt(), -1);
    EXPECT_EQ(Variant::I2(-3).toInt(), -3);
    EXPECT_EQ(Variant::Bstr(u"x").toInt(), 0);
    EXPECT_EQ(Variant().type(), VarType::Empty);
}

} // namespace
