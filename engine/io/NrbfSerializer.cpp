// NrbfSerializer: the MS-NRBF subset the progress record needs.
#include "engine/io/NrbfSerializer.h"

#include <map>

namespace ovalune::nrbf {

namespace {

// Record types of the format ([MS-NRBF] 2.1.2.1).
enum Record : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithMembersAndTypes = 5,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
};
// Binary types of a member ([MS-NRBF] 2.1.2.2).
enum BinaryType : std::uint8_t { Primitive = 0, PrimitiveArray = 7 };
// Primitive types ([MS-NRBF] 2.1.2.3).
enum PrimitiveType : std::uint8_t { PrimBoolean = 1, PrimInt32 = 8 };

// Selects the binary type that write emits: the two array types become PrimitiveArray, anything
// else Primitive.
bool isArray(MemberType t) { return t == MemberType::Int32Array || t == MemberType::BooleanArray; }
// Anything that isn't an Int32 type comes out as PrimBoolean, so a further MemberType would need
// its own case here before write could tag it correctly.
std::uint8_t primitiveOf(MemberType t) {
    return (t == MemberType::Int32 || t == MemberType::Int32Array) ? PrimInt32 : PrimBoolean;
}

class Writer {
public:
    void byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Shifting an unsigned copy puts the lowest byte first whatever the host's byte order: 258
    // becomes 02 01 00 00, and -1 becomes FF FF FF FF.
    void i32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void str(std::string_view s) {
        // Length as a 7-bit encoded integer, then the UTF-8 bytes.
        auto n = static_cast<std::uint32_t>(s.size());
        // Seven bits go out per byte, lowest first, with the high bit set while more follow: a
        // length of 300 gives AC 02. The test sits at the end so that an empty string still writes
        // its single 0 length byte.
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            byte(n ? (b | 0x80) : b);
        } while (n);
        out_.append(s);
    }
    // Moves the buffer out, so it has to be the last call on a Writer.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Each read checks what is left before it advances, so pos_ never passes the end and remaining()
// cannot wrap around. A false return means the input ran out or a length was invalid; the caller
// supplies the error text.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    std::size_t remaining() const { return in_.size() - pos_; }
    bool byte(std::uint8_t& b) {
        if (remaining() < 1) return false;
        b = static_cast<std::uint8_t>(in_[pos_++]);
        return true;
    }
    bool i32(std::int32_t& v) {
        if (remaining() < 4) return false;
        std::uint32_t u = 0;
        // The inner cast to uint8_t matters where char is signed: without it a byte such as FF
        // would be sign-extended and overwrite the higher bytes.
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool str(std::string& s) {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b;
            // Shifts of 0, 7, 14, 21 and 28 allow five length bytes; a sixth would shift past the
            // 32-bit value, so it is refused before being read.
            if (shift > 28 || !byte(b)) return false;
            n |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        // Checked before the copy, so a false length in the input can't cause an allocation larger
        // than the input itself.
        if (n > remaining()) return false;
        s.assign(in_.substr(pos_, n));
        pos_ += n;
        return true;
    }

private:
    // Only a view: the bytes given to read must outlive the Reader. Strings handed out by str are
    // copies.
    std::string_view in_;
    std::size_t pos_ = 0;
};

struct Failure {
    std::string why;
};

}  // namespace

// Linear search in stored order. read does not reject repeated names, so the first one wins. The
// pointer refers into members and is good only while that container is unchanged.
const Member* ClassObject::member(std::string_view name) const {
    for (const Member& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// Object ids are fixed by position: the root is 1, the library 2, and non-null arrays count up
// from 3 in member order. read depends on the record order used here: library, class, arrays, end.
std::string write(const ClassObject& obj) {
    Writer w;
    w.byte(SerializedStreamHeader);
    // Must equal the id written at the start of the class record, since read refuses a class whose
    // id differs from the root id.
    w.i32(1);   // root id
    w.i32(-1);  // header id
    w.i32(1);   // major version
    w.i32(0);   // minor version

    w.byte(BinaryLibrary);
    w.i32(2);
    // An object with no library name is written with kGameLibrary, so reading it back yields that
    // name and not an empty one.
    w.str(obj.libraryName.empty() ? kGameLibrary : obj.libraryName);

    w.byte(ClassWithMembersAndTypes);
    w.i32(1);
    w.str(obj.className);
    w.i32(static_cast<std::int32_t>(obj.members.size()));
    // The class layout is stored as columns: all names, then all binary types, then all primitive
    // types. Merging these loops would interleave the columns and break the format.
    for (const Member& m : obj.members) w.str(m.name);
    for (const Member& m : obj.members) w.byte(isArray(m.type) ? PrimitiveArray : Primitive);
    for (const Member& m : obj.members) w.byte(primitiveOf(m.type));
    w.i32(2);  // library id

    // Values in member order; arrays get the next ids and follow the object.
    std::vector<const Member*> arrays;
    // For an Int32, an Int32Array, a null BooleanArray and a BooleanArray this writes the number,
    // a reference to 3, a null record and a reference to 4.
    for (const Member& m : obj.members) {
        switch (m.type) {
            case MemberType::Int32: w.i32(m.intValue); break;
            case MemberType::Boolean: w.byte(m.boolValue ? 1 : 0); break;
            default:
                if (m.isNull) {
                    w.byte(ObjectNull);
                } else {
                    w.byte(MemberReference);
                    // The id is taken before the push, so the first array gets 3. The loop below
                    // recomputes it as 3 + i, and the two formulas must stay in step.
                    w.i32(static_cast<std::int32_t>(3 + arrays.size()));
                    arrays.push_back(&m);
                }
        }
    }
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const Member& m = *arrays[i];
        w.byte(ArraySinglePrimitive);
        w.i32(static_cast<std::int32_t>(3 + i));
        if (m.type == MemberType::Int32Array) {
            w.i32(static_cast<std::int32_t>(m.ints.size()));
            w.byte(PrimInt32);
            for (std::int32_t v : m.ints) w.i32(v);
        } else {
            w.i32(static_cast<std::int32_t>(m.bools.size()));
            w.byte(PrimBoolean);
            for (bool b : m.bools) w.byte(b ? 1 : 0);
        }
    }
    w.byte(MessageEnd);
    return w.take();
}

namespace {

// An array record's elements, read into the member they belong to.
bool readArrayBody(Reader& r, Member& m, std::string& why) {
    // Starts just after the array's id, which both callers in read consume themselves. The
    // member's type must already be set, because it decides which element type is accepted.
    std::int32_t length;
    std::uint8_t prim;
    if (!r.i32(length) || !r.byte(prim)) return why = "truncated array record", false;
    if (length < 0) return why = "negative array length", false;
    bool wantInts = m.type == MemberType::Int32Array;
    if (prim != (wantInts ? PrimInt32 : PrimBoolean))
        return why = "array of member '" + m.name + "' has the wrong element type", false;
    std::size_t elem = wantInts ? 4 : 1;
    // Dividing the remaining bytes avoids an overflow that multiplying the length could cause.
    // With 10 bytes left, 10 / 4 allows two Int32 elements and a length of 3 is refused, before
    // any resize.
    if (static_cast<std::size_t>(length) > r.remaining() / elem)
        return why = "array length " + std::to_string(length) + " exceeds the data", false;
    if (wantInts) {
        m.ints.resize(static_cast<std::size_t>(length));
        for (std::int32_t& v : m.ints) r.i32(v);  // lengths were checked above
    } else {
        m.bools.resize(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < m.bools.size(); ++i) {
            std::uint8_t b = 0;
            r.byte(b);
            if (b > 1) return why = "a Boolean element is neither 0 nor 1", false;
            m.bools[i] = b != 0;
        }
    }
    // Undoes the provisional null that read sets when it meets a reference; an empty array
    // therefore stays distinct from a null one.
    m.isNull = false;
    return true;
}

}  // namespace

// Handles one record per loop turn until MessageEnd, the only successful exit. Callers must check
// ok first, because a failed result can still carry the members read before the error.
ReadResult read(std::string_view bytes) {
    ReadResult res;
    Reader r(bytes);
    auto fail = [&](std::string why) {
        res.ok = false;
        res.error = std::move(why);
        return res;
    };

    std::uint8_t rec;
    std::int32_t rootId, headerId, major, minor;
    if (!r.byte(rec) || rec != SerializedStreamHeader) return fail("not a binary serialization stream (no header)");
    if (!r.i32(rootId) || !r.i32(headerId) || !r.i32(major) || !r.i32(minor)) return fail("truncated header");
    if (major != 1 || minor != 0) return fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

    std::map<std::int32_t, std::string> libraries;
    std::map<std::int32_t, std::size_t> pendingArrays;  // object id -> member index
    // Set by either a null root or a class record, so a stream can hold just one of the two.
    bool haveRoot = false;
    for (;;) {
        if (!r.byte(rec)) return fail("truncated stream (no message end)");
        switch (rec) {
            case BinaryLibrary: {
                std::int32_t id;
                std::string name;
                if (!r.i32(id) || !r.str(name)) return fail("truncated library record");
                libraries[id] = std::move(name);
                break;
            }
            case ObjectNull:
                if (haveRoot) return fail("unexpected null record");
                haveRoot = true;
                res.rootIsNull = true;
                break;
            case ClassWithMembersAndTypes: {
                if (haveRoot) return fail("more than one class record");
                std::int32_t id, count;
                ClassObject& obj = res.object;
                if (!r.i32(id) || !r.str(obj.className) || !r.i32(count)) return fail("truncated class record");
                if (id != rootId) return fail("the class record is not the root object");
                // Each member takes at least a name length byte, a type byte and a value byte.
                if (count < 0 || static_cast<std::size_t>(count) > r.remaining() / 3) return fail("bad member count");
                obj.members.resize(static_cast<std::size_t>(count));
                for (Member& m : obj.members)
                    if (!r.str(m.name)) return fail("truncated member names");
                std::vector<std::uint8_t> binTypes(obj.members.size());
                for (auto& t : binTypes)
                    if (!r.byte(t)) return fail("truncated member types");
                // Both accepted binary types carry exactly one extra byte, the primitive type, so
                // this pass reads one byte per member. Accepting another binary type would mean
                // reading its own extra data here.
                for (std::size_t i = 0; i < obj.members.size(); ++i) {
                    std::uint8_t prim;
                    if (binTypes[i] != Primitive && binTypes[i] != PrimitiveArray)
                        return fail("member '" + obj.members[i].name + "' is not a primitive or primitive array");
                    if (!r.byte(prim)) return fail("truncated member type information");
                    if (prim != PrimInt32 && prim != PrimBoolean)
                        return fail("member '" + obj.members[i].name + "' has an unsupported primitive type");
                    bool arr = binTypes[i] == PrimitiveArray;
                    obj.members[i].type = prim == PrimInt32 ? (arr ? MemberType::Int32Array : MemberType::Int32)
                                                            : (arr ? MemberType::BooleanArray : MemberType::Boolean);
                }
                std::int32_t libId;
                if (!r.i32(libId)) return fail("truncated class record");
                // Looked up at once, so the library record has to come before the class record.
                auto lib = libraries.find(libId);
                if (lib == libraries.end()) return fail("the class names a library that was not declared");
                obj.libraryName = lib->second;
                for (std::size_t i = 0; i < obj.members.size(); ++i) {
                    Member& m = obj.members[i];
                    std::string why;
                    switch (m.type) {
                        case MemberType::Int32:
                            if (!r.i32(m.intValue)) return fail("truncated member values");
                            break;
                        case MemberType::Boolean: {
                            std::uint8_t b;
                            if (!r.byte(b) || b > 1) return fail("bad Boolean value of member '" + m.name + "'");
                            m.boolValue = b != 0;
                            break;
                        }
                        // An array value takes one of three forms: null, a reference to a later
                        // record, or the array record inline.
                        default: {
                            std::uint8_t vrec;
                            if (!r.byte(vrec)) return fail("truncated member values");
                            if (vrec == ObjectNull) {
                                m.isNull = true;
                            } else if (vrec == MemberReference) {
                                std::int32_t ref;
                                if (!r.i32(ref)) return fail("truncated member reference");
                                // All references are read before any top-level array record, so
                                // this catches two members sharing one array as well as a
                                // reference back to the root.
                                if (ref == rootId || pendingArrays.count(ref)) return fail("bad member reference");
                                m.isNull = true;  // until its array record arrives
                                pendingArrays[ref] = i;
                            } else if (vrec == ArraySinglePrimitive) {
                                std::int32_t aid;
                                // The inline array's id is read only to move past it. An empty why
                                // means the id itself was cut short.
                                if (!r.i32(aid) || !readArrayBody(r, m, why)) return fail(why.empty() ? "truncated array" : why);
                            } else {
                                return fail("member '" + m.name + "' holds an unexpected record type " + std::to_string(vrec));
                            }
                        }
                    }
                }
                haveRoot = true;
                break;
            }
            case ArraySinglePrimitive: {
                std::int32_t id;
                if (!r.i32(id)) return fail("truncated array record");
                // Nothing is pending until the class record has been read, so an array that
                // precedes it is refused here too.
                auto it = pendingArrays.find(id);
                if (it == pendingArrays.end()) return fail("an array record that no member refers to");
                std::string why;
                if (!readArrayBody(r, res.object.members[it->second], why)) return fail(why);
                // Erasing makes a second record with the same id fail, and lets an empty map at
                // MessageEnd prove that every referenced array arrived.
                pendingArrays.erase(it);
                break;
            }
            case MessageEnd:
                if (!haveRoot) return fail("the stream holds no object");
                if (!pendingArrays.empty()) return fail("a member refers to an array that is missing");
                res.ok = true;
                return res;
            // The two ObjectNullMultiple records end up here as well; write emits a separate
            // ObjectNull for each null array.
            default: return fail("unknown or unsupported record type " + std::to_string(rec));
        }
    }
}

}  // namespace ovalune::nrbf
