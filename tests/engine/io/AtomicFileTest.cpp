// AtomicFileTest: atomic replacement, the crash window before rename, cleanup on failure, bounded reads
// that refuse odd files without waiting, and removal of the temp files of killed writes.
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>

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

TEST(AtomicFileTest, ReadWholeFileRefusesWhatIsNotARegularFileWithoutWaiting) {
    IoTestDir dir;
    const auto fifo = dir / "settings.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink(fifo, dir / "to-fifo");
    std::filesystem::create_symlink("/dev/zero", dir / "to-device");
    std::filesystem::create_directories(dir / "folder");
    for (const char* name : {"settings.json", "to-fifo", "to-device", "folder"}) {
        SCOPED_TRACE(name);
        std::string error;
        // Opening a pipe for reading waits for a writer: should that happen, be the writer so the
        // test fails instead of hanging.
        auto read =
            std::async(std::launch::async, [&] { return readWholeFile(dir / name, 1 << 20, &error); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            read.wait();
            if (w >= 0) ::close(w);
            FAIL() << "readWholeFile blocked on " << name;
        }
        EXPECT_EQ(read.get(), std::nullopt);
        EXPECT_EQ(error, (dir / name).string() + " is not a regular file");
    }
}

TEST(AtomicFileTest, RemovesTheTempFilesOfKilledWritesOnly) {
    IoTestDir dir;
    // A process id that is surely gone: a child that has exited and been reaped.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), self = std::to_string(::getpid());
    const std::string live = "1";  // init: always there

    struct Case {
        std::string name;
        bool old;  // last written two minutes ago
        bool removed;
    };
    const Case cases[] = {
        {"settings.json.tmp-" + dead + "-0", false, true},
        {"LevelData.dat.tmp-" + dead + "-17", false, true},
        {"settings.json.tmp-" + live + "-3", false, false},  // another run may be writing it
        {"settings.json.tmp-" + live + "-4", true, true},    // or the id was reused long since
        {"settings.json.tmp-" + self + "-5", false, false},  // one of our own threads may be writing it
        {"settings.json.tmp-" + self + "-6", true, true},
        {"settings.json", true, false},
        {"settings.json.damaged-20240101-120000", true, false},
        {"settings.json.tmp-" + dead, true, false},
        {"settings.json.tmp-" + dead + "-", true, false},
        {"settings.json.tmp-x" + dead + "-0", true, false},
        {".tmp-" + dead + "-0", true, false},
        {"notes.tmp-" + dead + "-0.txt", true, false},
    };
    const auto twoMinutesAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    std::vector<std::string> expectRemoved, expectKept;
    for (const auto& c : cases) {
        writeBytes(dir / c.name, "partial");
        if (c.old) std::filesystem::last_write_time(dir / c.name, twoMinutesAgo);
        (c.removed ? expectRemoved : expectKept).push_back(c.name);
    }
    // Names of the pattern that are not files of ours stay too.
    const std::string dirName = "folder.tmp-" + dead + "-0", linkName = "link.tmp-" + dead + "-0";
    std::filesystem::create_directories(dir / dirName / "inside");
    std::filesystem::create_symlink(dir / "settings.json", dir / linkName);
    expectKept.insert(expectKept.end(), {dirName, linkName});

    std::vector<std::string> removed = removeStaleTempFiles(dir.path());
    std::sort(removed.begin(), removed.end());
    std::sort(expectRemoved.begin(), expectRemoved.end());
    std::sort(expectKept.begin(), expectKept.end());
    EXPECT_EQ(removed, expectRemoved);
    EXPECT_EQ(listNames(dir.path()), expectKept);
    EXPECT_TRUE(removeStaleTempFiles(dir / "missing").empty());
}

}  // namespace
}  // namespace ovalune
