// Libraries opened on demand: functions found by name, and what is missing said once, first.
#include "platform/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Looks up strlen in the C library and calls it through the pointer found, then asks for absent
// names: the pointer is null and the first failure is the error kept.
TEST(SharedLibrary, FindsFunctionsByNameAndSaysWhatIsMissing) {
    Engine::SharedLibrary c("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    c.Find("strlen", length);
    ASSERT_TRUE(c.ok()) << c.error();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    void (*none)() = nullptr;
    c.Find("no_such_function_here", none);
    c.Find("nor_this_one", none);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(c.ok());
    EXPECT_EQ(c.error(), "libc.so.6 has no no_such_function_here") << "the first that is missing";

    Engine::SharedLibrary missing("libno-such-library.so.9");
    // length still holds strlen from above, so the null below shows that Find clears it when the
    // lookup fails.
    missing.Find("strlen", length);
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(missing.error().find("libno-such-library.so.9"), std::string::npos) << missing.error();
}

}  // namespace
