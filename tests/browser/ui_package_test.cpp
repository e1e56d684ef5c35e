/*
 * Tests HvUiPackage. Each record is a NUL-ended name, type and extra text, then a four-byte length
 * and that many data bytes. Parse keeps the complete records that come before any damage and still
 * returns true. Find returns the first record whose name matches exactly, and a new Parse drops
 * earlier records. Load reads a file; a missing file fails and leaves the package empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <cctype>

#include "browser/hv_ui_package.h"
#include "support/scratch_folder.h"
#include "support/ui_package_writer.h"

namespace {

// Two names of 32 lower-case hex digits, in the form of the digests used as lookup keys.
const std::string kNameA = "0123456789abcdef0123456789abcdef";
const std::string kNameB = "fedcba9876543210fedcba9876543210";

struct ParseCase {
    const char* name;
    std::string file;
    // Expected entries in file order: name, type, extra, data.
    std::vector<UiPackageRecord> entries;
};

class UiPackageParseTable : public testing::TestWithParam<ParseCase> {};

// Parse reports success even for damaged input; what is checked is that only the complete records
// before the damage stay.
TEST_P(UiPackageParseTable, KeepsTheCompleteRecordsBeforeAnyDamage)
{
    HvUiPackage package;
    const std::string& file = GetParam().file;
    EXPECT_TRUE(
        package.Parse(reinterpret_cast<const unsigned char*>(file.data()), static_cast<std::int64_t>(file.size())));
    const std::vector<UiPackageRecord>& expected = GetParam().entries;
    ASSERT_EQ(package.Count(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const HvUiPackageEntry& entry = package.At(i);
        EXPECT_EQ(entry.GetName(), expected[i].name);
        EXPECT_EQ(entry.GetType(), expected[i].type);
        EXPECT_EQ(entry.GetExtra(), expected[i].extra);
        ASSERT_EQ(entry.Size(), expected[i].data.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.Data()), entry.Size()), expected[i].data);
        // Each entry keeps its own copy of the data with one 0 byte after it, so Data()[Size()]
        // can be read.
        EXPECT_EQ(entry.Data()[entry.Size()], 0) << "the copy ends with one 0 byte";
    }
}

const UiPackageRecord kRecordA{kNameA, ".js", "", "abc"};
// Data with an embedded 0 and high bytes shows that the length field, not a NUL, decides how much
// is copied.
const UiPackageRecord kRecordB{kNameB, ".png", "logo", std::string("\x89PNG\0\x01", 6)};

// After a good record, each damaged tail fails in a different way. The declared length exceeds the
// 5 bytes "short" that follow. Only 2 of the 4 length bytes are present. A name lacks its NUL. An
// extra text lacks its NUL. In every such case only the first record remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiPackageParseTable,
    testing::Values(
        ParseCase{"EmptyFile", "", {}}, ParseCase{"OneRecord", UiPackageBytes({kRecordA}), {kRecordA}},
        ParseCase{"TwoRecordsBinaryData", UiPackageBytes({kRecordA, kRecordB}), {kRecordA, kRecordB}},
        ParseCase{"EmptyExtraAndEmptyData", UiPackageBytes({{kNameB, ".css", "", ""}}), {{kNameB, ".css", "", ""}}},
        ParseCase{"LengthBeyondTheEnd",
                  UiPackageBytes({kRecordA}) + kNameB + '\0' + ".js" + '\0' + '\0' + std::string("\x0A\0\0\0", 4) +
                      "short",
                  {kRecordA}},
        ParseCase{"LengthFieldCut",
                  UiPackageBytes({kRecordA}) + kNameB + '\0' + ".js" + '\0' + '\0' + std::string("\x03\0", 2),
                  {kRecordA}},
        ParseCase{"NameWithoutNul", UiPackageBytes({kRecordA}) + "0123", {kRecordA}},
        ParseCase{"ExtraWithoutNul", UiPackageBytes({kRecordA}) + kNameB + '\0' + ".js" + '\0' + "ext", {kRecordA}},
        // A length close to 4 GiB must not wrap around the end of the buffer.
        ParseCase{"HugeLength", kNameA + '\0' + ".js" + '\0' + '\0' + std::string("\xFF\xFF\xFF\xFF", 4) + "abc", {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Both records with the same name are kept.
TEST(UiPackage, FindsTheFirstOfTwoEqualNames)
{
    HvUiPackage package;
    const std::string file = UiPackageBytes({{kNameA, ".js", "", "first"}, {kNameA, ".css", "", "second"}});
    package.Parse(reinterpret_cast<const unsigned char*>(file.data()), static_cast<std::int64_t>(file.size()));
    ASSERT_EQ(package.Count(), 2u);
    // Find returns the first of the two, which is the record at index 0.
    const HvUiPackageEntry* found = package.Find(kNameA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetType(), ".js");
    EXPECT_EQ(found, &package.At(0));
}

TEST(UiPackage, NamesAreComparedExactly)
{
    HvUiPackage package;
    std::string upper = kNameA;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string file = UiPackageBytes({{upper, ".js", "", "x"}});
    package.Parse(reinterpret_cast<const unsigned char*>(file.data()), static_cast<std::int64_t>(file.size()));
    ASSERT_EQ(package.Count(), 1u);
    // Names are compared byte for byte, so the upper-case name is not found through its lower-case
    // form.
    EXPECT_EQ(package.Find(kNameA), nullptr) << "lookups use lower-case digests";
    EXPECT_NE(package.Find(upper), nullptr);
    // An empty name finds nothing.
    EXPECT_EQ(package.Find(""), nullptr);
}

TEST(UiPackage, ParseStartsAfresh)
{
    HvUiPackage package;
    const std::string file = UiPackageBytes({kRecordA});
    package.Parse(reinterpret_cast<const unsigned char*>(file.data()), static_cast<std::int64_t>(file.size()));
    package.Parse(nullptr, 0);
    EXPECT_EQ(package.Count(), 0u);
    EXPECT_EQ(package.Find(kNameA), nullptr);
}

// Writes the given bytes to extui.dat in a scratch folder and returns its path for Load.
class UiPackageFile : public testing::Test {
protected:
    std::string Write(const std::string& bytes)
    {
        const std::filesystem::path path = m_folder / "extui.dat";
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    ScratchFolder m_scratch;
    // This initialiser reads m_scratch, so m_scratch must stay declared above m_folder.
    const std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(UiPackageFile, LoadsAFile)
{
    HvUiPackage package;
    EXPECT_TRUE(package.Load(Write(UiPackageBytes({kRecordA, kRecordB}))));
    EXPECT_EQ(package.Count(), 2u);
    EXPECT_NE(package.Find(kNameB), nullptr);
}

TEST_F(UiPackageFile, EmptyFileLoadsEmpty)
{
    HvUiPackage package;
    // An empty file is a valid package with no records.
    EXPECT_TRUE(package.Load(Write("")));
    EXPECT_EQ(package.Count(), 0u);
}

TEST_F(UiPackageFile, MissingFileFailsAndLeavesThePackageEmpty)
{
    HvUiPackage package;
    package.Load(Write(UiPackageBytes({kRecordA})));
    EXPECT_FALSE(package.Load((m_folder / "missing.dat").string()));
    EXPECT_EQ(package.Count(), 0u);
}

} // namespace
