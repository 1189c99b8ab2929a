// progress_fuzz: any bytes as LevelData.dat. The record decodes or is refused with a reason; one
// that decodes writes back to the same record; and the level manager's start-up path (load, move a
// damaged file aside, fresh progress) always ends with usable progress and a file it can read again,
// with a file it refused kept aside byte for byte.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/io/Application.h"
#include "engine/io/NrbfSerializer.h"
#include "fuzz/FuzzSupport.h"
#include "screens/ProgressFile.h"
#include "screens/ProgressOps.h"

using namespace ovalune;

namespace {

// The working fields ProgressOps reads and writes on a level manager.
struct Manager {
    std::shared_ptr<LevelDataNew> data;
    int TotalLevels = 26;
    int currentLevel = 1;
    std::shared_ptr<std::vector<std::int32_t>> Stars;
    std::int32_t highScore = 0;
    std::shared_ptr<std::vector<bool>> Levels;
    bool IsGameStartedFirstTime = false;
};

bool sameRecord(const LevelDataNew& a, const LevelDataNew& b) {
    auto same = [](const auto& x, const auto& y) { return (!x && !y) || (x && y && *x == *y); };
    return same(a.getStars(), b.getStars()) && same(a.getLevels(), b.getLevels()) &&
           a.getHighScore() == b.getHighScore() && a.getIsGameStartedFirstTime() == b.getIsGameStartedFirstTime();
}

bool sameObject(const nrbf::ClassObject& a, const nrbf::ClassObject& b) {
    auto same = [](const nrbf::Member& x, const nrbf::Member& y) {
        return x.name == y.name && x.type == y.type && x.intValue == y.intValue && x.boolValue == y.boolValue &&
               x.isNull == y.isNull && x.ints == y.ints && x.bools == y.bools;
    };
    // An empty library name is written as the game's own.
    return (a.libraryName.empty() || a.libraryName == b.libraryName) && a.className == b.className &&
           std::equal(a.members.begin(), a.members.end(), b.members.begin(), b.members.end(), same);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string_view bytes = fuzz::asText(data, size);

    // The stream reader alone: what it reads, it writes back to bytes that read the same.
    nrbf::ReadResult r = nrbf::read(bytes);
    fuzz::require(r.ok || !r.error.empty(), "a refused stream says why");
    if (r.ok && !r.rootIsNull) {
        nrbf::ReadResult back = nrbf::read(nrbf::write(r.object));
        fuzz::require(back.ok && !back.rootIsNull && sameObject(r.object, back.object), "a read object writes back");
    }

    ProgressFile::Loaded l = ProgressFile::decode(bytes, LevelDataNew::kClassName);
    fuzz::require(l.ok || !l.error.empty(), "a refused record says why");
    if (l.ok && l.data) {
        const std::string again = ProgressFile::encode(*l.data, LevelDataNew::kClassName);
        ProgressFile::Loaded back = ProgressFile::decode(again, LevelDataNew::kClassName);
        fuzz::require(back.ok && back.data && sameRecord(*l.data, *back.data), "a decoded record survives a save");
        fuzz::require(ProgressFile::encode(*back.data, LevelDataNew::kClassName) == again, "saving is stable");
    }

    // The file on disk through the managers' start-up.
    const std::filesystem::path dir = fuzz::scratchDir() / "progress";
    fuzz::emptyDir(dir);
    Application::setPersistentDataPath(dir);
    ProgressFile::damagedInPlace.clear();
    fuzz::writeFile(ProgressFile::path(), bytes);
    Manager m;
    ProgressOps::initialize(m);
    if (!l.ok) {
        // A file the game cannot use is kept aside as it was, never written over.
        fuzz::require(fuzz::movedAside(dir, "LevelData.dat.damaged-") == bytes, "a refused file is kept whole");
    }
    fuzz::require(m.data && m.Stars && m.Levels, "start-up leaves a record");
    fuzz::require(m.Stars->size() >= 26 && m.Levels->size() >= 26 && (*m.Levels)[0], "level 1 is always open");
    ProgressOps::record(m, 1, 3);
    ProgressFile::Loaded saved = ProgressFile::load(LevelDataNew::kClassName);
    fuzz::require(saved.ok && saved.data && saved.data->getLevels() && saved.data->getLevels()->size() >= 2 &&
                      (*saved.data->getLevels())[1],
                  "what start-up saves reads back, with the level just completed");
    return 0;
}
