// AtomicFileTest: atomic replacement, the crash window before rename, cleanup on failure, bounded reads.
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/IoTestDir.h"

namespace ovalune {
namespace {

using testing::IoTestDir;
using testing::listNames;
using testing::readBytes;
using testing::writeBytes;

/// Sets the crash hook for one scope, so a failing assertion cannot leave it on for later tests.
struct CrashBeforeRename {
    CrashBeforeRename() { AtomicFileTestHooks::failBeforeRename = true; }
    ~CrashBeforeRename() { AtomicFileTestHooks::failBeforeRename = false; }
};

TEST(AtomicFileTest, WritesThenReplacesKeepingPermissionsAndNoTempFiles) {
    IoTestDir dir;
    const auto file = dir / "data.json";
    std::string error;
    ASSERT_TRUE(writeFileAtomic(file, "first", &error)) << error;
    EXPECT_EQ(readBytes(file), "first");

    ::chmod(file.c_str(), 0600);
    const std::string second(200000, 'x');  // larger than one write() chunk on some systems
    ASSERT_TRUE(writeFileAtomic(file, second, &error)) << error;
    EXPECT_EQ(readBytes(file), second);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"data.json"});
}

TEST(AtomicFileTest, CrashBeforeRenameLeavesOldFileAndTheTempFile) {
    IoTestDir dir;
    const auto file = dir / "data.json";
    ASSERT_TRUE(writeFileAtomic(file, "old"));
    std::string error;
    {
        CrashBeforeRename crash;
        EXPECT_FALSE(writeFileAtomic(file, "new", &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readBytes(file), "old");
    auto names = listNames(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "data.json");
    EXPECT_EQ(names[1].rfind("data.json.tmp-", 0), 0u) << names[1];
    EXPECT_EQ(readBytes(dir / names[1]), "new");  // fully written and synced, just never renamed
}

TEST(AtomicFileTest, FailureReportsReasonAndLeavesNoTempFile) {
    IoTestDir dir;
    // A non-empty directory as target: the temp file is written, then the rename fails.
    std::filesystem::create_directories(dir / "target" / "child");
    std::string error;
    EXPECT_FALSE(writeFileAtomic(dir / "target", "bytes", &error));
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"target"});

    // No place to create the temp file at all.
    writeBytes(dir / "plain", "a file, not a directory");
    error.clear();
    EXPECT_FALSE(writeFileAtomic(dir / "plain" / "data.json", "bytes", &error));
    EXPECT_NE(error.find((dir / "plain" / "data.json").string()), std::string::npos) << error;
    EXPECT_EQ(readBytes(dir / "plain"), "a file, not a directory");
}

TEST(AtomicFileTest, ReadWholeFileHonoursTheLimit) {
    IoTestDir dir;
    writeBytes(dir / "ten", "0123456789");
    writeBytes(dir / "empty", "");
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        const char* name;
        std::size_t maxBytes;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"ten", 10, "0123456789"},  // exactly at the limit
        {"ten", 9, std::nullopt},   // one byte over
        {"empty", 0, ""},           // empty is a value, not a failure
        {"missing", 100, std::nullopt},
        {"folder", 100, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        auto got = readWholeFile(dir / c.name, c.maxBytes, &error);
        EXPECT_EQ(got, c.expected) << c.name << " max " << c.maxBytes;
        EXPECT_EQ(error.empty(), c.expected.has_value()) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace ovalune
