/*
 * Checks the dlopen-based loader: a missing library gives null, and a loaded libc resolves a real
 * symbol to a callable function and an unknown name to null.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/shared_library.h"

namespace {

TEST(DlopenLibraryLoader, LibraryAndItsSymbolsOrNothing)
{
    DlopenLibraryLoader loader;
    EXPECT_EQ(loader.Open("/nonexistent/libsdtapi.so", LibraryUnload::OnRelease), nullptr);

    const std::unique_ptr<ISharedLibrary> libc = loader.Open("libc.so.6", LibraryUnload::OnRelease);
    ASSERT_NE(libc, nullptr);
    // The untyped address from Symbol is cast to strlen's signature, so getting 4 for "four" shows
    // it is the real function.
    const auto strlenOfLibc = reinterpret_cast<size_t (*)(const char*)>(libc->Symbol("strlen"));
    ASSERT_NE(strlenOfLibc, nullptr);
    EXPECT_EQ(strlenOfLibc("four"), 4u);
    EXPECT_EQ(libc->Symbol("NoSuchEntryPoint"), nullptr);
}

} // namespace
