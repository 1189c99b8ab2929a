// SettingsStoreTest: persistence across restarts, type separation, crash safety, damaged files, failed saves.
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/IoTestDir.h"

namespace ovalune {
namespace {

using testing::IoTestDir;
using testing::listNames;
using testing::readBytes;
using testing::writeBytes;

// Gives each test its own directory and settings file, and resets the state that outlives a store:
// the log, the rename hook and the bound store. Tests play a restart by opening a second
// SettingsStore on the same file.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        // Several tests expect an empty log or an exact number of lines, so lines left by an
        // earlier test must go first.
        Log::clear();
    }
    void TearDown() override {
        // Reset here too, so that a test which ends early cannot make the saves of later tests
        // fail.
        AtomicFileTestHooks::failBeforeRename = false;
        // A bound store is a local of the test body and is already destroyed at this point, so
        // current() must not go on pointing to it.
        SettingsStore::bind(nullptr);
        Log::setEcho(true);
    }
    /// Log lines that contain `part`.
    static int logCount(const std::string& part) {
        int n = 0;
        // Adds 1 for each line that contains the text, however often it occurs in that line.
        for (const auto& line : Log::lines()) n += line.find(part) != std::string::npos;
        return n;
    }

    // Must stay declared before `file`, whose initializer uses it; members are initialized in
    // order of declaration.
    IoTestDir dir;
    std::filesystem::path file = dir / "settings.json";
};

TEST_F(SettingsStoreTest, SurvivesRestart) {
    const float inf = std::numeric_limits<float>::infinity();
    // The length 6 keeps the zero byte, where a plain literal would stop after four bytes. Neither
    // \xe9 nor \xff forms valid UTF-8 here, so the value cannot be stored as ordinary JSON text.
    const std::string notUtf8 = std::string("caf\xe9\x00\xff", 6);
    {
        SettingsStore store(file);
        store.load();
        store.setInt("CurrentLevel", 3);
        store.setInt("Lowest", std::numeric_limits<int>::min());
        store.setFloat("Volume", 0.1f);
        // JSON has no number for infinity or NaN, so both need a form of their own in the file.
        store.setFloat("Far", inf);
        store.setFloat("Nothing", std::nanf(""));
        store.setString("Name", "Ada \"the\" \xc3\xa9l\xc3\xa8ve\n");
        store.setString("Empty", "");
        store.setString("Raw", notUtf8);
        // Setting a key again with another type replaces the entry. After the reload the string is
        // there, and asking for an int gives the default -1, not the old 5.
        store.setInt("Retyped", 5);
        store.setString("Retyped", "five");
        store.setInt("Gone", 1);
        store.deleteKey("Gone");
        ASSERT_TRUE(store.dirty());
        ASSERT_TRUE(store.save());
        EXPECT_FALSE(store.dirty());
    }
    // The first store is gone by now, so whatever this one returns came from the file.
    SettingsStore again(file);
    again.load();
    EXPECT_EQ(again.getInt("CurrentLevel"), 3);
    EXPECT_EQ(again.getInt("Lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(again.getFloat("Volume"), 0.1f);  // bit-exact through the text form
    EXPECT_EQ(again.getFloat("Far"), inf);
    // The default 1.0 shows up a lost key: a missing entry would give 1.0, which is not NaN. The
    // default passed for "Empty" below does the same for an empty string.
    EXPECT_TRUE(std::isnan(again.getFloat("Nothing", 1.0f)));
    EXPECT_EQ(again.getString("Name"), "Ada \"the\" \xc3\xa9l\xc3\xa8ve\n");
    EXPECT_TRUE(again.hasKey("Empty"));
    EXPECT_EQ(again.getString("Empty", "default"), "");
    EXPECT_EQ(again.getString("Raw"), notUtf8);
    EXPECT_EQ(again.getString("Retyped"), "five");
    EXPECT_EQ(again.getInt("Retyped", -1), -1);
    EXPECT_FALSE(again.hasKey("Gone"));
    EXPECT_FALSE(again.dirty());
    // The message reads front() only when the check fails, and then there is at least one line.
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

TEST_F(SettingsStoreTest, TypesAreSeparateAndDefaultsApply) {
    SettingsStore store(file);
    store.setInt("i", 7);
    store.setFloat("f", 2.5f);
    store.setString("s", "x");
    store.setString("blank", "");
    // Holds what each getter must return for one key. For "i", which stores the int 7, getInt
    // gives 7 while getFloat and getString fall back to -1.5 and "d".
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
        SettingsStore::Type type;
    };
    // Read with defaults -1, -1.5 and "d": only the stored type gives the stored value.
    const Case cases[] = {
        {"i", 7, -1.5f, "d", SettingsStore::Type::Int},
        {"f", -1, 2.5f, "d", SettingsStore::Type::Float},
        {"s", -1, -1.5f, "x", SettingsStore::Type::String},
        {"blank", -1, -1.5f, "", SettingsStore::Type::String},
        {"absent", -1, -1.5f, "d", SettingsStore::Type::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store.getFloat(c.key, -1.5f), c.asFloat) << c.key;
        EXPECT_EQ(store.getString(c.key, "d"), c.asString) << c.key;
        EXPECT_EQ(store.typeOf(c.key), c.type) << c.key;
        EXPECT_EQ(store.hasKey(c.key), c.type != SettingsStore::Type::None) << c.key;
    }
    // Without a default: 0, 0.0 and "".
    EXPECT_EQ(store.getInt("absent"), 0);
    // "s" and "i" do exist, but with another type, so the built-in defaults cover a type mismatch
    // as well as an absent key.
    EXPECT_EQ(store.getFloat("s"), 0.0f);
    EXPECT_EQ(store.getString("i"), "");
}

TEST_F(SettingsStoreTest, OnlyRealChangesMakeItDirty) {
    SettingsStore store(file);
    store.setInt("a", 1);
    store.setFloat("z", 0.0f);
    ASSERT_TRUE(store.save());
    // Writing the value already held, or deleting a key that is not there, must leave the store
    // clean; otherwise code that sets the same value repeatedly would cause a disk write each
    // time.
    store.setInt("a", 1);
    store.deleteKey("never-there");
    EXPECT_FALSE(store.dirty());
    // 0.0f == -0.0f is true, so a setter that compared with == would miss this change and the sign
    // would never be saved.
    store.setFloat("z", -0.0f);  // a different value, though it compares equal
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.save());

    // A clean store does not touch the disk: even a vanished directory does not make save() fail.
    std::filesystem::remove_all(dir.path());
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SettingsStoreTest, InterruptedWriteKeepsPreviousValues) {
    SettingsStore store(file);
    store.setInt("CurrentLevel", 1);
    ASSERT_TRUE(store.save());

    store.setInt("CurrentLevel", 2);
    store.setString("Unsaved", "lost in the crash");
    // Makes the save fail after the new content is prepared but before it replaces the old file,
    // the point at which a crash would leave both lying there.
    AtomicFileTestHooks::failBeforeRename = true;
    EXPECT_FALSE(store.save());
    AtomicFileTestHooks::failBeforeRename = false;
    // A failed save must not clear the dirty mark, because a clean store skips the disk and the
    // retry below would then write nothing.
    EXPECT_TRUE(store.dirty());

    SettingsStore afterCrash(file);  // the next run, with the crashed temp file still lying there
    afterCrash.load();
    EXPECT_EQ(afterCrash.getInt("CurrentLevel"), 1);
    EXPECT_FALSE(afterCrash.hasKey("Unsaved"));
    // The leftover temp file must not be taken for a damaged settings file.
    EXPECT_EQ(logCount("damaged"), 0);

    ASSERT_TRUE(store.save());  // the surviving process retries and succeeds
    SettingsStore later(file);
    later.load();
    EXPECT_EQ(later.getInt("CurrentLevel"), 2);
    EXPECT_EQ(later.getString("Unsaved"), "lost in the crash");
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    std::string tooLarge = R"({"version":1,"entries":{"a":{"int":1}}})";
    tooLarge.resize(SettingsStore::kMaxFileBytes + 1, ' ');  // valid JSON but for its size
    // Each row breaks one rule of the format and has to be refused as a whole, even where part of
    // it could be read.
    struct Case {
        const char* what;
        std::string bytes;
    };
    // 4294967296 is 2^32, which cut down to 32 bits would turn into 0, so the range has to be
    // checked before converting. The bracket rows are refused for their depth, and this holds even
    // under a key the loader would otherwise pass over.
    const Case cases[] = {
        {"not JSON", R"({"version":1,"entries":{)"},
        {"binary junk", std::string("\x00\xff\xfe\x89PNG\r\n", 9)},
        {"invalid UTF-8 in a string", "{\"version\":1,\"entries\":{\"a\":{\"string\":\"\xff\"}}}"},
        {"top level not an object", "[1,2,3]"},
        {"no entries", R"({"version":1})"},
        {"other version", R"({"version":2,"entries":{}})"},
        {"int given as string", R"({"version":1,"entries":{"a":{"int":"3"}}})"},
        {"int out of range", R"({"version":1,"entries":{"a":{"int":4294967296}}})"},
        {"float given as bool", R"({"version":1,"entries":{"a":{"float":true}}})"},
        {"two types in one entry", R"({"version":1,"entries":{"a":{"int":1,"string":"x"}}})"},
        {"unknown type", R"({"version":1,"entries":{"a":{"double":1.5}}})"},
        {"entry without a type", R"({"version":1,"entries":{"a":{}}})"},
        {"nested value for an int", R"({"version":1,"entries":{"a":{"int":[1]}}})"},
        {"too large", tooLarge},
        // Refused at the first bracket too many, without building what came before.
        {"nothing but brackets", std::string(SettingsStore::kMaxFileBytes, '[')},
        {"deep value of an unknown key", R"({"version":1,"entries":{},"note":)" + std::string(100000, '[')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory per row, so the listings below show only what this row left behind.
        IoTestDir caseDir;
        const auto path = caseDir / "settings.json";
        writeBytes(path, c.bytes);
        Log::clear();

        SettingsStore store(path);
        store.load();
        // Several rows contain an entry "a" that looks usable in part. Nothing of a refused file
        // may reach the store.
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_FALSE(store.dirty());
        ASSERT_EQ(Log::lines().size(), 1u);
        const std::string& line = Log::lines()[0];
        EXPECT_NE(line.find(path.string() + " is damaged"), std::string::npos) << line;

        // A single name means that the file was moved and not copied: settings.json itself is gone
        // until the next save.
        auto names = listNames(caseDir.path());
        ASSERT_EQ(names.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix. What
        // follows the prefix is left open.
        EXPECT_EQ(names[0].rfind("settings.json.damaged-", 0), 0u) << names[0];
        EXPECT_NE(line.find((caseDir / names[0]).string()), std::string::npos) << line;
        // Comparing inside EXPECT_TRUE keeps the contents, which run to more than kMaxFileBytes in
        // one row, out of a failure message.
        EXPECT_TRUE(readBytes(caseDir / names[0]) == c.bytes);  // kept byte for byte

        // The store works normally afterwards and the damaged copy stays.
        store.setInt("a", 9);
        ASSERT_TRUE(store.save());
        SettingsStore again(path);
        again.load();
        EXPECT_EQ(again.getInt("a"), 9);
        // Exactly two names, the new settings.json and the damaged copy, so the save left no temp
        // file either.
        EXPECT_EQ(listNames(caseDir.path()).size(), 2u);
    }
}

TEST_F(SettingsStoreTest, HandWrittenFileLoadsInAnyKeyOrderPassingOverUnknownKeys) {
    // "version" comes last, so the loader cannot count on having seen it before the entries. The
    // unknown "note" holds an object and an array, and both must be skipped whole.
    writeBytes(file, R"({"note": {"by": ["hand", 1]}, "entries": {"b": {"float": 2}, "a": {"int": -3},
                        "s": {"bytes": "6869"}}, "version": 1})");
    SettingsStore store(file);
    store.load();
    EXPECT_EQ(store.getInt("a"), -3);
    // The file has the integer 2, which is accepted for a float entry.
    EXPECT_EQ(store.getFloat("b"), 2.0f);
    // "bytes" holds hex digits: 68 is 'h' and 69 is 'i'. This is an alternative to "string" for a
    // string entry.
    EXPECT_EQ(store.getString("s"), "hi");
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

TEST_F(SettingsStoreTest, NamedPipeOrDirectoryInItsPlaceIsMovedAsideWithoutWaiting) {
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "named pipe" : "directory");
        IoTestDir caseDir;
        const auto path = caseDir / "settings.json";
        // A plain open of a named pipe for reading blocks until someone opens it for writing,
        // which nobody does here, so a load that did this would hang the test. The directory is
        // given content so that it cannot be got rid of as an empty one.
        if (pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            std::filesystem::create_directories(path / "inside");
        Log::clear();
        SettingsStore store(path);
        store.load();
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines()[0].find(path.string() + " is not a regular file"), std::string::npos)
            << Log::lines()[0];
        auto names = listNames(caseDir.path());
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("settings.json.damaged-", 0), 0u) << names[0];

        store.setInt("a", 1);
        ASSERT_TRUE(store.save());
        // Moving the obstacle aside has freed the name, so the save can put an ordinary file
        // there.
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
    }
}

TEST_F(SettingsStoreTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    for (int i = 0; i < 2; ++i) {
        // The two rounds write "junk 0" and "junk 1", so the copies can be told apart by content.
        writeBytes(file, "junk " + std::to_string(i));
        SettingsStore(file).load();
    }
    auto names = listNames(dir.path());
    // If both copies were given the same name, the second would replace the first and only one
    // would be left.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(readBytes(dir / names[0]), readBytes(dir / names[1]));
}

TEST_F(SettingsStoreTest, FailedSaveLogsOnceKeepsValuesAndRetries) {
    // Nothing can be created below this path until unlock(), for root as well as for an ordinary
    // user.
    const auto locked = dir.lockedDir();
    SettingsStore store(locked / "settings.json");
    store.load();
    store.setInt("CurrentLevel", 4);
    // Saving can be tried every frame, so a lasting failure must be logged at the first attempt
    // only. The store stays dirty, and so each call is a real new attempt.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(store.save());
    EXPECT_EQ(logCount("could not save " + (locked / "settings.json").string()), 1);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("CurrentLevel"), 4);

    // A new change during the same run of failures is kept, but it does not start the logging
    // afresh: the count stays at 1.
    store.setString("Later", "still kept");
    EXPECT_FALSE(store.save());
    EXPECT_EQ(logCount("could not save"), 1);

    dir.unlock();
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.dirty());
    // The first success after a failure is logged too, which closes the earlier message.
    EXPECT_EQ(logCount("saved " + (locked / "settings.json").string() + " again"), 1);
    SettingsStore again(locked / "settings.json");
    again.load();
    EXPECT_EQ(again.getInt("CurrentLevel"), 4);
    EXPECT_EQ(again.getString("Later"), "still kept");
}

TEST_F(SettingsStoreTest, CurrentIsTheBoundStoreElseAnInMemoryOne) {
    // Kept as a reference and compared by address further down: the fallback must be one lasting
    // object and not a new one per call.
    SettingsStore& fallback = SettingsStore::current();
    EXPECT_TRUE(fallback.file().empty());
    fallback.setInt("SeenWithoutEngine", 1);
    // With an empty path there is no file to write, yet save() succeeds and clears the dirty mark,
    // so callers need no special case.
    EXPECT_TRUE(fallback.save());
    EXPECT_FALSE(fallback.dirty());
    // The fallback outlives this test, so its values are cleared for whatever uses it next in the
    // process.
    fallback.deleteAll();

    SettingsStore store(file);
    SettingsStore::bind(&store);
    SettingsStore::current().setInt("CurrentLevel", 2);
    EXPECT_EQ(store.getInt("CurrentLevel"), 2);
    SettingsStore::bind(nullptr);
    EXPECT_EQ(&SettingsStore::current(), &fallback);
    // The level was set while `store` was bound, so it went there alone and unbinding does not
    // carry it over.
    EXPECT_FALSE(SettingsStore::current().hasKey("CurrentLevel"));
}

}  // namespace
}  // namespace ovalune
