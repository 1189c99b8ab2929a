// NrbfSerializer: reads and writes one object of a plain class in the MS-NRBF binary format, as
// the standard .NET binary object serializer writes it: serialization header, library record,
// class with members and types, member values (primitives inline, arrays by reference or null),
// one single-primitive-array record per referenced array, message end.
//
// It covers what the game's progress record needs: members that are Int32, Boolean, or
// single-dimension arrays of Int32 or Boolean. The reader treats its input as hostile: every
// length is checked against the bytes that remain before anything is allocated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovalune::nrbf {

enum class MemberType { Int32, Boolean, Int32Array, BooleanArray };

struct Member {
    std::string name;
    MemberType type = MemberType::Int32;
    std::int32_t intValue = 0;
    bool boolValue = false;
    bool isNull = false;  // arrays only: a null reference
    std::vector<std::int32_t> ints;
    std::vector<bool> bools;
};

struct ClassObject {
    std::string libraryName;
    std::string className;
    std::vector<Member> members;

    /// The member named `name`, or nullptr.
    const Member* member(std::string_view name) const;
};

/// What a stream held at its root.
struct ReadResult {
    bool ok = false;           // false: not a readable stream of this shape; see error
    bool rootIsNull = false;   // a serialized null (the object is then empty)
    ClassObject object;
    std::string error;
};

/// The serializer's library name for code of the game's own assembly.
inline constexpr const char* kGameLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The bytes the .NET serializer writes for `object` (root id 1, library id 2, arrays 3, 4, ...
/// in member order).
std::string write(const ClassObject& object);

/// Parses one serialized object graph. Never throws; never allocates more than the input's size.
ReadResult read(std::string_view bytes);

}  // namespace ovalune::nrbf
