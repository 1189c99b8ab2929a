// ProgressFile: the progress record in its binary file.
#include "screens/ProgressFile.h"

#include <ctime>
#include <system_error>

#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"
#include "engine/io/Application.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/NrbfSerializer.h"

namespace ovalune {

// Turns a progress record into bytes and back, and guards the file they live in. save() encodes
// and replaces the file; load() reads it and leaves the checks to decode(), which accepts a record
// when its class, member names and types all match. keepDamaged() moves an unusable file away and
// sets damagedInPlace when it cannot, and save() looks at that state before it writes, retrying
// the move first.
OVALUNE_REGISTER_CLASS(ProgressFile)

void ProgressFile::statics(Fields& f) { f("damagedInPlace", damagedInPlace); }

namespace {
// A progress file of even many thousand levels stays far below this.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

bool somethingAt(const std::filesystem::path& p) {
    // A lookup that fails for a reason other than absence also counts as something there, so a
    // file that cannot be examined is not mistaken for a first run.
    std::error_code ec;
    // symlink_status: a dangling link is something in the way too.
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}
}  // namespace

std::filesystem::path ProgressFile::path() { return Application::persistentDataPath() + "/LevelData.dat"; }

std::string ProgressFile::encode(const LevelDataNew& data, const char* className) {
    nrbf::ClassObject o;
    o.libraryName = nrbf::kGameLibrary;
    o.className = className;
    auto member = [](const char* name, nrbf::MemberType type) {
        nrbf::Member m;
        m.name = name;
        m.type = type;
        return m;
    };
    nrbf::Member stars = member("Stars", nrbf::MemberType::Int32Array);
    // A null array is stored as a null member, not an empty one, so decode() can give back null as
    // well.
    if (auto s = data.getStars()) stars.ints = *s; else stars.isNull = true;
    nrbf::Member high = member("highScore", nrbf::MemberType::Int32);
    high.intValue = data.getHighScore();
    nrbf::Member levels = member("Levels", nrbf::MemberType::BooleanArray);
    if (auto l = data.getLevels()) levels.bools = *l; else levels.isNull = true;
    nrbf::Member first = member("IsGameStartedFirstTime", nrbf::MemberType::Boolean);
    first.boolValue = data.getIsGameStartedFirstTime();
    o.members = {stars, high, levels, first};
    return nrbf::write(o);
}

bool ProgressFile::save(const LevelDataNew& data, const char* className, std::string* error) {
    const std::filesystem::path file = path();
    // The flag holds the path it was set for, so it blocks a save just while path() still gives
    // that same file.
    if (!damagedInPlace.empty() && damagedInPlace == file.string()) {
        std::string why;
        if (!keepDamaged(&why)) {
            if (error) *error = "the damaged " + file.string() + " is still in the way and cannot be moved aside: " + why;
            return false;
        }
    }
    return writeFileAtomic(file, encode(data, className), error);
}

std::optional<std::filesystem::path> ProgressFile::keepDamaged(std::string* error) {
    const std::filesystem::path file = path();
    auto refuse = [&](std::string why) -> std::optional<std::filesystem::path> {
        damagedInPlace = file.string();
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string why;
    if (std::optional<std::filesystem::path> dest = moveDamagedAside(file, &why)) {
        damagedInPlace.clear();
        return dest;
    }
    // The move may have failed because the file vanished in between, so the path is checked again:
    // still occupied means later saves must refuse, and empty means the block is lifted even
    // though nothing was kept.
    if (somethingAt(file)) return refuse(why);
    damagedInPlace.clear();  // gone meanwhile: nothing is in the way any more
    if (error) *error = "it is no longer there";
    return std::nullopt;
}

ProgressFile::Loaded ProgressFile::load(const char* className) {
    Loaded out;
    if (!somethingAt(path())) {
        out.missing = true;
        out.error = "there is no " + path().string();
        return out;
    }
    std::optional<std::string> bytes = readWholeFile(path(), kMaxFileBytes, &out.error);
    if (!bytes) return out;
    return decode(*bytes, className);
}

ProgressFile::Loaded ProgressFile::decode(std::string_view bytes, const char* className) {
    Loaded out;
    nrbf::ReadResult r = nrbf::read(bytes);
    if (!r.ok) {
        out.error = r.error;
        return out;
    }
    // A null root is a valid file without a record: ok with empty data. ProgressOps::load then
    // clears the manager's record, and initialize() starts fresh progress.
    if (r.rootIsNull) {
        out.ok = true;
        return out;
    }
    if (r.object.className != className) {
        out.error = "the file holds a '" + r.object.className + "', not a '" + className + "'";
        return out;
    }
    // The type check: the members must be the record's, with the record's types.
    const nrbf::Member* stars = r.object.member("Stars");
    const nrbf::Member* high = r.object.member("highScore");
    const nrbf::Member* levels = r.object.member("Levels");
    const nrbf::Member* first = r.object.member("IsGameStartedFirstTime");
    // With the count fixed at four and the four names found, an extra or missing member fails as
    // surely as a wrong type. Null arrays pass, as they keep their array type.
    if (r.object.members.size() != 4 || !stars || stars->type != nrbf::MemberType::Int32Array || !high ||
        high->type != nrbf::MemberType::Int32 || !levels || levels->type != nrbf::MemberType::BooleanArray || !first ||
        first->type != nrbf::MemberType::Boolean) {
        out.error = "the record's members do not match " + std::string(className);
        return out;
    }
    auto d = std::make_shared<LevelDataNew>();
    if (!stars->isNull) d->setStars(std::make_shared<std::vector<std::int32_t>>(stars->ints));
    d->setHighScore(high->intValue);
    if (!levels->isNull) d->setLevels(std::make_shared<std::vector<bool>>(levels->bools));
    d->setIsGameStartedFirstTime(first->boolValue);
    out.ok = true;
    out.data = std::move(d);
    return out;
}

}  // namespace ovalune
