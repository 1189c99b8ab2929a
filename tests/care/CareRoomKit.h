// CareRoomKit: a care room built in code for its manager's tests, and the room driven by its tools' messages.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "care/RoomLevel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "level/GamePlay.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

/// A picture of the room (a face, a hint card) told apart by its name.
inline std::shared_ptr<Sprite> picture(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    return s;
}

/// A 30 s clip, so a sound started in a test plays on to its end.
inline std::shared_ptr<AudioClip> clip(const std::string& name) {
    return AudioClip::create(name, std::vector<float>(30000, 0.25f), 1000);
}

/// The fixture of a room manager's tests: the derived fixture builds its room in `buildRoom` (the
/// kit's builders help) and sends the manager its tools' messages by name, as the tools send them.
class CareRoomKit : public EngineHarness {
protected:
    using Thing = GamePlay::_2DLevelThings;
    /// Who plays the room's level: a room scene's RoomLevel, the game scene's GamePlay (at level 2), or
    /// nobody.
    enum class Host { RoomScene, GameScene, Nothing };
    using Source = Ref<AudioSource> SoundManager::*;

    explicit CareRoomKit(std::string scene) : scene_(std::move(scene)) {}

    Host host = Host::RoomScene;
    GameObject* manager = nullptr;  // the room manager's object
    SoundManager* hub = nullptr;
    RoomLevel* roomLevel = nullptr;
    GameObject* pnlLevelUp = nullptr;  // the game scene's
    GameObject* tutorial = nullptr;    // the hint card (a sprite renderer)

    /// Builds the room's objects; runs inside the scene load.
    virtual void buildRoom() = 0;
    /// Loads the room as a scene of the kit's name and runs until its objects have started.
    void open() {
        loadBuilt(scene_, [this] { buildRoom(); });
    }
    /// A fresh engine and room, for one case of a table.
    void reopen() {
        start();
        open();
    }

    GameObject& make(const char* name, bool on = true, GameObject* parent = nullptr) {
        GameObject& g = GameObject::create(name);
        if (parent) g.transform().setParent(&parent->transform(), false);
        g.setActive(on);
        return g;
    }
    /// An area of the room that tools land on, tagged as the manager tells it.
    GameObject& area(const char* name, const char* tag, GameObject* parent = nullptr) {
        GameObject& g = make(name, true, parent);
        g.setTag(tag);
        return g;
    }
    /// The sound hub with the given sources, each on a child named after its field, with a 30 s clip
    /// and not playing on awake.
    SoundManager& buildSoundHub(std::initializer_list<std::pair<const char*, Source>> sources) {
        GameObject& g = make("SoundManager");
        hub = &g.addComponent<SoundManager>();
        for (const auto& [name, field] : sources) {
            auto& s = make(name, true, &g).addComponent<AudioSource>();
            s.playOnAwake = false;
            s.clip = clip(name);
            hub->*field = &s;
        }
        return *hub;
    }
    /// The level's controller as `host` says, playing `thing`.
    void buildHost(Thing thing) {
        if (host == Host::RoomScene) {
            GameObject& g = make("RoomLevel");
            roomLevel = &g.addComponent<RoomLevel>();
            roomLevel->_2DlvlThing = thing;
            roomLevel->pnlComplete = &make("pnlComplete");
        } else if (host == Host::GameScene) {
            SettingsStore::current().setInt("CurrentLevel", 2);
            pnlLevelUp = &make("pnlLevelUp", false);
            GameObject& g = make("GamePlay");
            GamePlay& game = g.addComponent<GamePlay>();
            game.levels.assign(3, {});
            for (auto& l : game.levels) l.lvlType = GamePlay::LevelType::_2d;
            game.levels[1]._2DlvlThing = thing;
            game.pnlLevelUp = pnlLevelUp;
        }
    }
    /// The mother's five faces and lips for manager `m`, each a picture of its field's name; `face`
    /// and `lips` show the normal ones.
    template <class Manager>
    static void giveMotherFaces(Manager& m, GameObject& face, GameObject& lips) {
        m.NormalFace = picture("NormalFace");
        m.BigSmileyFace = picture("BigSmileyFace");
        m.DrinkFace = picture("DrinkFace");
        m.OddFace = picture("OddFace");
        m.NormalSmileyFace = picture("NormalSmileyFace");
        m.NormalLips = picture("NormalLips");
        m.BigSmileyLips = picture("BigSmileyLips");
        m.DrinkLips = picture("DrinkLips");
        m.OddLips = picture("OddLips");
        m.NormalSmileyLips = picture("NormalSmileyLips");
        face.addComponent<SpriteRenderer>().sprite = m.NormalFace;
        lips.addComponent<SpriteRenderer>().sprite = m.NormalLips;
    }
    /// A build list of empty scenes, for the rooms' way out.
    void buildList(std::initializer_list<const char*> scenes) {
        engine().setBuildList(std::vector<std::string>(scenes.begin(), scenes.end()));
        for (const char* n : scenes) engine().addSceneBuilder(n, [] {});
    }
    /// Runs until the room's scene has gone (30 frames at most) and says where the player is.
    std::string sceneAfterLeaving() {
        for (int i = 0; i < 30 && SceneManager::activeSceneName() == scene_; ++i) frames(1);
        return SceneManager::activeSceneName();
    }

    void send(const char* message) { manager->broadcastMessage(message); }
    void send(const char* message, GameObject* other) {
        manager->broadcastMessage(message, Ref<Object>(other));
    }
    void send(const std::string& message) { send(message.c_str()); }
    /// A trigger message as a tool sends it: its name written to "CurrentTriggerToolName" just before.
    void sendFrom(const std::string& toolName, const char* message, GameObject* other) {
        SettingsStore::current().setString("CurrentTriggerToolName", toolName);
        send(message, other);
    }

    /// A field of `c` as the field visitor (and so `expect field`) shows it, private ones included.
    static Json fieldOf(Component& c, const char* name) { return fieldsToJson(c).at(name); }
    static const Sprite* shownOn(const GameObject* g) {
        return g->getComponent<SpriteRenderer>()->sprite.get();
    }
    const Sprite* hintShown() const { return shownOn(tutorial); }
    static bool playing(const Ref<AudioSource>& s) { return s->isPlaying(); }
    /// The level is complete: the game scene's level-up panel shows, or the room scene's level is done.
    bool complete() const {
        return host == Host::GameScene ? pnlLevelUp->activeSelf() : roomLevel->completed;
    }
    long logCount(const std::string& line) const {
        return std::count(logLines().begin(), logLines().end(), line);
    }

    /// A tool the player holds: the glow that shows where it goes and its hint picture.
    struct HeldTool {
        const char* tool;  // the message prefix
        GameObject* glow;
        const Sprite* hint;
    };
    /// Each tool's press lights its glow and shows its hint; its release puts both out.
    void expectHintAndGlowFollow(std::initializer_list<HeldTool> tools) {
        for (const HeldTool& t : tools) {
            SCOPED_TRACE(t.tool);
            send(std::string(t.tool) + "MouseDown");
            EXPECT_TRUE(t.glow->activeSelf());
            EXPECT_EQ(hintShown(), t.hint);
            send(std::string(t.tool) + "MouseUp");
            EXPECT_FALSE(t.glow->activeSelf());
            EXPECT_EQ(hintShown(), nullptr);
        }
    }

private:
    std::string scene_;
};

}  // namespace ovalune::test
