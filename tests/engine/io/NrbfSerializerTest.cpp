// NrbfSerializerTest: byte-exact agreement with the .NET binary serializer, and hostile input.
#include <gtest/gtest.h>

#include <random>

#include "engine/io/NrbfSerializer.h"

namespace ovalune::nrbf {
namespace {

// Streams written by the .NET binary object serializer (Mono 6.8) for a class compiled into
// an assembly named Assembly-CSharp, with the fields
//   private int[] Stars; private int highScore; private bool[] Levels; private bool IsGameStartedFirstTime;
// fresh3
const char* kFresh3 =
    "0001000000FFFFFFFF01000000000000000C0200000046417373656D626C792D4353686172702C2056657273696F6E3D"
    "302E302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C050100"
    "00000C4C6576656C446174614E657704000000055374617273096869676853636F7265064C6576656C7316497347616D"
    "6553746172746564466972737454696D650700070008080101020000000903000000000000000904000000000F030000"
    "0003000000080000000000000000000000000F0400000003000000010100000B";

// mixed
const char* kMixed =
    "0001000000FFFFFFFF01000000000000000C0200000046417373656D626C792D4353686172702C2056657273696F6E3D"
    "302E302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C050100"
    "00000C4C6576656C446174614E657704000000055374617273096869676853636F7265064C6576656C7316497347616D"
    "6553746172746564466972737454696D650700070008080101020000000903000000000000000904000000010F030000"
    "0004000000080300000002000000FFFFFFFF070000000F040000000400000001010101000B";

// nulls
const char* kNulls =
    "0001000000FFFFFFFF01000000000000000C0200000046417373656D626C792D4353686172702C2056657273696F6E3D"
    "302E302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C050100"
    "00000C4C6576656C446174614E657704000000055374617273096869676853636F7265064C6576656C7316497347616D"
    "6553746172746564466972737454696D650700070008080101020000000A050000000A000B";

// empty
const char* kEmpty =
    "0001000000FFFFFFFF01000000000000000C0200000046417373656D626C792D4353686172702C2056657273696F6E3D"
    "302E302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C050100"
    "00000C4C6576656C446174614E657704000000055374617273096869676853636F7265064C6576656C7316497347616D"
    "6553746172746564466972737454696D650700070008080101020000000903000000000000000904000000000F030000"
    "0000000000080F0400000000000000010B";

// old
const char* kOld =
    "0001000000FFFFFFFF01000000000000000C0200000046417373656D626C792D4353686172702C2056657273696F6E3D"
    "302E302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C050100"
    "0000094C6576656C4461746104000000055374617273096869676853636F7265064C6576656C7316497347616D655374"
    "6172746564466972737454696D650700070008080101020000000903000000000000000904000000000F030000000100"
    "000008010000000F040000000100000001010B";

// Turns hex text into raw bytes two digits at a time, so "0F" becomes the single byte 15 and "FF"
// the byte 255. The loop needs both digits of a pair, so an odd last digit would be dropped.
// std::stoi throws on a pair that does not start with a number.
std::string unhex(const char* h) {
    std::string out;
    for (std::size_t i = 0; h[i] && h[i + 1]; i += 2) out.push_back(static_cast<char>(std::stoi(std::string(h + i, 2), nullptr, 16)));
    return out;
}

// Sets only the fields an array member uses and leaves the rest at Member's defaults. The read
// test compares every field whatever the type, so the reader must leave the unused ones at those
// defaults as well.
Member intArray(std::string name, std::vector<std::int32_t> v) {
    Member m;
    m.name = std::move(name);
    m.type = MemberType::Int32Array;
    m.ints = std::move(v);
    return m;
}
Member boolArray(std::string name, std::vector<bool> v) {
    Member m;
    m.name = std::move(name);
    m.type = MemberType::BooleanArray;
    m.bools = std::move(v);
    return m;
}
// Does not set `type`, so it relies on Member's default being the plain 32-bit integer. If that
// default changed, the byte and type comparisons below would fail for highScore.
Member int32(std::string name, std::int32_t v) {
    Member m;
    m.name = std::move(name);
    m.intValue = v;
    return m;
}
Member boolean(std::string name, bool v) {
    Member m;
    m.name = std::move(name);
    m.type = MemberType::Boolean;
    m.boolValue = v;
    return m;
}

// Builds the expected object with its members in the order the class declares them. The order
// counts: the written bytes are compared as a whole, the read test pairs members by index, and
// cases() reaches Stars as member 0 and Levels as member 2.
ClassObject progress(std::string cls, std::vector<std::int32_t> stars, std::int32_t high, std::vector<bool> levels, bool first) {
    ClassObject o;
    o.libraryName = kGameLibrary;
    o.className = std::move(cls);
    o.members = {intArray("Stars", std::move(stars)), int32("highScore", high), boolArray("Levels", std::move(levels)),
                 boolean("IsGameStartedFirstTime", first)};
    return o;
}

// Pairs a recorded stream with the object it stands for, so one table checks writing and reading
// alike. `bytes` holds hex text and has to pass through unhex() before use.
struct Case {
    const char* name;
    const char* bytes;
    ClassObject object;
};

std::vector<Case> cases() {
    // A null array differs from an empty one: this object and the "empty" case both hold empty
    // vectors, yet their streams differ, and only isNull tells them apart. It is also the only
    // case with a highScore other than 0.
    ClassObject nulls = progress("LevelDataNew", {}, 5, {}, false);
    nulls.members[0].isNull = true;
    nulls.members[2].isNull = true;
    return {
        {"fresh3", kFresh3, progress("LevelDataNew", {0, 0, 0}, 0, {true, false, false}, false)},
        {"mixed", kMixed, progress("LevelDataNew", {3, 2, -1, 7}, 0, {true, true, true, false}, true)},
        {"nulls", kNulls, nulls},
        {"empty", kEmpty, progress("LevelDataNew", {}, 0, {}, false)},
        {"old", kOld, progress("LevelData", {1}, 0, {true}, false)},
    };
}

TEST(NrbfSerializerTest, WritesExactlyWhatTheDotNetSerializerWrites) {
    // The whole stream is compared, so a changed order of members or records fails even if the
    // result could still be read back.
    for (const Case& c : cases()) EXPECT_EQ(write(c.object), unhex(c.bytes)) << c.name;
}

TEST(NrbfSerializerTest, ReadsWhatTheDotNetSerializerWrote) {
    for (const Case& c : cases()) {
        ReadResult r = read(unhex(c.bytes));
        // Fatal, because the checks below make sense only for a parsed object. The same goes for
        // the size check, which guards the indexing of members 0 to 3.
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_FALSE(r.rootIsNull);
        EXPECT_EQ(r.object.className, c.object.className) << c.name;
        EXPECT_EQ(r.object.libraryName, kGameLibrary);
        ASSERT_EQ(r.object.members.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const Member &got = r.object.members[i], &want = c.object.members[i];
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.isNull, want.isNull) << c.name << " " << want.name;
            EXPECT_EQ(got.intValue, want.intValue);
            EXPECT_EQ(got.boolValue, want.boolValue);
            EXPECT_EQ(got.ints, want.ints);
            EXPECT_EQ(got.bools, want.bools);
        }
    }
}

// The library name is data that the reader hands back, not something it checks against
// kGameLibrary. Going through write() first also shows that the writer takes the name from the
// object.
TEST(NrbfSerializerTest, AnyLibraryNameIsAccepted) {
    ClassObject o = progress("LevelDataNew", {1, 2}, 0, {true, true}, false);
    o.libraryName = "Some.Other.Library, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    ReadResult r = read(write(o));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.object.libraryName, o.libraryName);
}

TEST(NrbfSerializerTest, EveryTruncationIsRejected) {
    std::string full = unhex(kMixed);
    // Tries each proper prefix, from the empty string to the stream without its last byte. The
    // full length is left out, since that one must parse.
    for (std::size_t n = 0; n < full.size(); ++n) EXPECT_FALSE(read(full.substr(0, n)).ok) << "length " << n;
}

TEST(NrbfSerializerTest, DamagedStreamsAreRejected) {
    std::string good = unhex(kFresh3);
    // The first 0x05 byte marks the class record only because no byte before it in this stream has
    // that value. Another sample stream could need a different search.
    std::size_t classAt = good.find('\x05');
    // The explicit length 5 is needed because the pattern contains zero bytes; built from the bare
    // literal, the string would end after two bytes. Counted from the match, the array length sits
    // at +5, the element type at +9 and the first element at +10, which are the offsets patched
    // below.
    std::size_t starsArray = good.rfind(std::string("\x0f\x03\x00\x00\x00", 5));
    std::size_t levelsArray = good.rfind(std::string("\x0f\x04\x00\x00\x00", 5));
    ASSERT_NE(starsArray, std::string::npos);
    ASSERT_NE(levelsArray, std::string::npos);
    // Overwrites in place on a copy: as many bytes are replaced as are given, so the stream keeps
    // its length, later offsets stay valid and `good` remains intact for the next row.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Lengths are stored low byte first, so ff ff ff 7f reads as 2147483647 and 00 00 00 80 as
    // -2147483648. The row without a message end swaps the last byte for another, so it fails on
    // the value and not for being short.
    struct Bad {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"unknown record type", patched(classAt, "\x7f")},
        {"array length 2^31-1 in a small file", patched(starsArray + 5, std::string("\xff\xff\xff\x7f", 4))},
        {"negative array length", patched(starsArray + 5, std::string("\x00\x00\x00\x80", 4))},
        {"Int32 array claimed as Boolean", patched(starsArray + 9, "\x01")},
        {"Boolean element that is not 0 or 1", patched(levelsArray + 10, "\x07")},
        {"no message end", good.substr(0, good.size() - 1) + "\x2a"},
        {"not a stream", "hello, this is not a serialized object at all"},
        {"empty", ""},
    };
    for (const Bad& b : bad) {
        ReadResult r = read(b.bytes);
        EXPECT_FALSE(r.ok) << b.what;
        // A refusal has to come with a reason, even for empty input.
        EXPECT_FALSE(r.error.empty()) << b.what;
    }
}

TEST(NrbfSerializerTest, RandomBytesNeverCrash) {
    // With a fixed seed, std::mt19937 gives the same numbers on every run, so a failing round can
    // be repeated.
    std::mt19937 rng(7);
    std::string good = unhex(kMixed);
    for (int i = 0; i < 2000; ++i) {
        std::string s = good;
        // Flip a few bytes of a real stream, or make one up entirely.
        if (i % 4 == 0) {
            // Every fourth round, 500 of the 2000, uses 0 to 199 random bytes. The others
            // overwrite 1 to 5 bytes of the real stream, which gets them further into the parser
            // than pure noise would.
            s.resize(rng() % 200);
            for (char& c : s) c = static_cast<char>(rng());
        } else {
            for (int k = 0; k < 1 + i % 5; ++k) s[rng() % s.size()] = static_cast<char>(rng());
        }
        ReadResult r = read(s);
        // Some altered streams still parse, for instance when only an array element changed. An
        // int element takes 4 bytes of input and a bool 1, so a member holding more than the input
        // could carry would mean that a length was believed without checking it.
        if (r.ok) {
            for (const Member& m : r.object.members) EXPECT_LE(m.ints.size() * 4 + m.bools.size(), s.size());
        }
    }
}

TEST(NrbfSerializerTest, SerializedNullReadsAsEmptyRoot) {
    // A null root: header, null record, message end (the format allows it; the .NET
    // serializer itself refuses to write a null graph).
    std::string s = unhex("0001000000FFFFFFFF01000000000000000A0B");
    ReadResult r = read(s);
    // A null root counts as a successful read, so a caller has to look at rootIsNull as well as ok
    // before using the object.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.rootIsNull);
}

}  // namespace
}  // namespace ovalune::nrbf
