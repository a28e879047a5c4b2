// library_test.cpp — built-in modules: LoadLibrary, GetProcAddress, FreeLibrary,
// reference counts and withheld modules.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kernel/library.h"
#include "win16/kernel.h"

namespace {

// The tests compare the addresses of these two and never call them. Their different return values
// keep the bodies different, so a linker that folds identical functions cannot give both one
// address.
int alpha() { return 1; }
int beta() { return 2; }

class Library : public ::testing::Test {
protected:
    // Runs before each test and registers both modules again, which restores QVOTHER's one-entry
    // table after a test that replaced it. The empty list withholds nothing, whatever the
    // environment says.
    void SetUp() override {
        const w16::BuiltinProc test[] = {{"Alpha", (FARPROC)&alpha}, {"Beta", (FARPROC)&beta}};
        ASSERT_TRUE(w16::library_register_builtin("QVTEST.DLL", test, 2));
        ASSERT_TRUE(w16::library_register_builtin("qvother", test, 1));
        w16::library_withhold("");
    }
    // A test may end with modules still withheld; the empty list clears that for whatever runs
    // next. A null argument would go back to the environment instead.
    void TearDown() override { w16::library_withhold(""); }
};

TEST_F(Library, LoadsBuiltinModulesByNameOrPath) {
    struct Case {
        const char* name;
        bool loads;
    };
    // Only the part after the last separator counts, without regard to case, and a name with no
    // dot is taken as a DLL. "QVTEST." has a dot and therefore an empty extension, so it does not
    // match.
    const Case cases[] = {
        {"QVTEST.DLL", true},
        {"qvtest.dll", true},
        {"qvtest", true},
        {"C:\\WINDOWS\\SYSTEM\\QvTest.Dll", true},
        {"d:/somewhere/qvtest", true},  // a module is known by its name
        {"QVOTHER.DLL", true},
        {"QVTEST.EXE", false},
        {"QVTEST.", false},
        {"NOSUCH.DLL", false},
        {"C:\\WINDOWS\\SYSTEM\\", false},
        {"", false},
        {nullptr, false},
    };
    // Held for the whole loop, so the module stays loaded and its handle can be compared with each
    // later one. Values up to 32 are error codes, not handles.
    HINSTANCE first = LoadLibrary("QVTEST.DLL");
    ASSERT_GT(first, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        HINSTANCE h = LoadLibrary(c.name);
        if (!c.loads) {
            EXPECT_EQ(h, 2);  // file not found
            continue;
        }
        EXPECT_GT(h, 32);
        // The first load holds one reference, so a count above 1 means this case loaded QVTEST
        // again. For QVOTHER the count stays at 1 and the comparison is skipped.
        if (w16::library_ref_count("QVTEST.DLL") > 1) {
            EXPECT_EQ(h, first);  // one module, one handle
        }
        FreeLibrary(h);
    }
    FreeLibrary(first);
    EXPECT_EQ(w16::library_ref_count("qvtest"), 0);
    EXPECT_EQ(w16::library_ref_count("qvother"), 0);
}

TEST_F(Library, CountsReferences) {
    HINSTANCE a = LoadLibrary("QVTEST.DLL");
    HINSTANCE b = LoadLibrary("qvtest");
    ASSERT_GT(a, 32);
    ASSERT_EQ(a, b);
    EXPECT_EQ(w16::library_ref_count("QVTEST.DLL"), 2);
    FreeLibrary(a);
    EXPECT_EQ(w16::library_ref_count("QVTEST.DLL"), 1);
    EXPECT_EQ(GetProcAddress(b, "Alpha"), (FARPROC)&alpha);
    FreeLibrary(b);
    EXPECT_EQ(w16::library_ref_count("QVTEST.DLL"), 0);
    EXPECT_EQ(GetProcAddress(b, "Alpha"), nullptr);  // unloaded
    FreeLibrary(b);                                  // once too often: no harm
    EXPECT_EQ(w16::library_ref_count("QVTEST.DLL"), 0);
    // A module that is registered but not loaded counts 0, while a name never registered gives -1.
    EXPECT_EQ(w16::library_ref_count("NOSUCH"), -1);
}

TEST_F(Library, FindsEntryPointsByNameAndOrdinal) {
    HINSTANCE h = LoadLibrary("QVTEST");
    ASSERT_GT(h, 32);
    struct Case {
        LPCSTR proc;
        FARPROC expected;
    };
    // An ordinal is a small number passed in place of the name pointer, counted from 1. The table
    // has two entries, so 1 and 2 are found and 3 is not.
    const Case cases[] = {
        {"Alpha", (FARPROC)&alpha},
        {"Beta", (FARPROC)&beta},
        {"alpha", nullptr},  // names are compared as they are
        {"Gamma", nullptr},
        {"", nullptr},
        {(LPCSTR)1, (FARPROC)&alpha},  // ordinals: the place in the table
        {(LPCSTR)2, (FARPROC)&beta},
        {(LPCSTR)3, nullptr},
        {(LPCSTR)0xFFFF, nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Traced as a number because the ordinals are not addresses of text and must not be
        // printed as strings.
        SCOPED_TRACE((uintptr_t)c.proc);
        EXPECT_EQ(GetProcAddress(h, c.proc), c.expected);
    }
    EXPECT_EQ(GetProcAddress(0, "Alpha"), nullptr);
    // 2 is what a failed LoadLibrary returns, so using that result unchecked finds nothing.
    EXPECT_EQ(GetProcAddress(2, "Alpha"), nullptr);
    EXPECT_EQ(GetProcAddress(0xFFFF, "Alpha"), nullptr);
    FreeLibrary(h);
}

TEST_F(Library, WithheldModulesAreNotFound) {
    // The list is split at commas, spaces around a name are ignored, and names match as in
    // LoadLibrary, with or without ".DLL".
    w16::library_withhold(" qvtest.dll ,qvother");
    EXPECT_EQ(LoadLibrary("QVTEST.DLL"), 2);
    EXPECT_EQ(LoadLibrary("QVOTHER"), 2);
    // A new list replaces the old one rather than adding to it, so QVTEST can be loaded again.
    w16::library_withhold("QVOTHER.DLL");
    HINSTANCE h = LoadLibrary("qvtest");
    EXPECT_GT(h, 32);
    EXPECT_EQ(LoadLibrary("qvother"), 2);
    // A module loaded before it is withheld stays loaded.
    w16::library_withhold("qvtest");
    EXPECT_EQ(GetProcAddress(h, "Beta"), (FARPROC)&beta);
    // Gives up the last reference, so the attempt below has to load the module afresh and is
    // refused.
    FreeLibrary(h);

    setenv("QV_WITHHOLD_LIBS", "qvtest.dll", 1);
    w16::library_withhold(nullptr);  // back to the environment
    EXPECT_EQ(LoadLibrary("QVTEST"), 2);
    h = LoadLibrary("QVOTHER");
    EXPECT_GT(h, 32);
    FreeLibrary(h);
    unsetenv("QV_WITHHOLD_LIBS");
}

TEST_F(Library, RegistrationRefusesBadTables) {
    const w16::BuiltinProc one[] = {{"X", nullptr}};
    EXPECT_FALSE(w16::library_register_builtin("", one, 1));
    EXPECT_FALSE(w16::library_register_builtin(nullptr, one, 1));
    EXPECT_FALSE(w16::library_register_builtin("QVBAD.DLL", one, -1));
    EXPECT_FALSE(w16::library_register_builtin("QVBAD.DLL", nullptr, 1));
    // A refused registration leaves no trace: the name is still unknown, not known with a count of
    // 0.
    EXPECT_EQ(w16::library_ref_count("QVBAD.DLL"), -1);
    // Replacing a module's table keeps its handle.
    HINSTANCE h = LoadLibrary("QVOTHER");
    const w16::BuiltinProc two[] = {{"One", (FARPROC)&alpha}, {"Two", (FARPROC)&beta}};
    // Replaced while loaded: the old handle stays valid and at once finds "Two", which the earlier
    // one-entry table did not have.
    ASSERT_TRUE(w16::library_register_builtin("QVOTHER.DLL", two, 2));
    EXPECT_EQ(LoadLibrary("qvother"), h);
    EXPECT_EQ(GetProcAddress(h, "Two"), (FARPROC)&beta);
    // Two loads of the module, one before and one after the replacement, need two frees.
    FreeLibrary(h);
    FreeLibrary(h);
}

}  // namespace
