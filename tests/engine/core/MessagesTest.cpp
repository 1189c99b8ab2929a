// MessagesTest: send and broadcast by name: who receives, arguments, and what is silently skipped.
#include <gtest/gtest.h>

#include "EventLog.h"
#include "engine/core/Engine.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

class MsgHit : public Behaviour {
    OVALUNE_COMPONENT(MsgHit)
    static void messages(Messages<MsgHit>& m) {
        m.on("OnHit", &MsgHit::OnHit);
        m.on("Score", &MsgHit::Score);
        m.on("Speed", &MsgHit::Speed);
        m.on("Say", &MsgHit::Say);
        m.on("Touch", &MsgHit::Touch);
    }
    void OnHit() { EventLog::add("OnHit " + name()); }
    void Score(int n) { EventLog::add("Score " + std::to_string(n) + " " + name()); }
    void Speed(float f) { EventLog::add("Speed " + std::to_string(f) + " " + name()); }
    void Say(const std::string& s) { EventLog::add("Say " + s + " " + name()); }
    void Touch(GameObject* g) { EventLog::add("Touch " + std::string(g ? g->name() : "null") + " " + name()); }
};

/// A second class with a handler of the same name, and one with none.
class MsgOther : public Behaviour {
    OVALUNE_COMPONENT(MsgOther)
    static void messages(Messages<MsgOther>& m) { m.on("OnHit", &MsgOther::OnHit); }
    void OnHit() { EventLog::add("Other.OnHit " + name()); }
};

class MsgDeaf : public Behaviour {
    OVALUNE_COMPONENT(MsgDeaf)
    void OnHit() { EventLog::add("Deaf.OnHit " + name()); }  // not in a table: never called
};

class MessagesTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
        loadBuilt("M", [] {});
        root = &GameObject::create("Root");
        root->addComponent<MsgHit>();
        root->addComponent<MsgDeaf>();
        plain = &GameObject::create("Plain");  // no handler at all
        plain->transform().setParent(&root->transform());
        child = &GameObject::create("Child");
        child->transform().setParent(&plain->transform());
        child->addComponent<MsgOther>();
        child->addComponent<MsgHit>().setEnabled(false);  // disabled components still receive
        off = &GameObject::create("Off");
        off->transform().setParent(&root->transform());
        off->addComponent<MsgHit>();
        off->setActive(false);
    }
    GameObject *root = nullptr, *plain = nullptr, *child = nullptr, *off = nullptr;
};

TEST_F(MessagesTest, BroadcastReachesHandlersOnChildrenAndSkipsObjectsWithout) {
    root->broadcastMessage("OnHit");
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"OnHit Root", "Other.OnHit Child", "OnHit Child"}));
    EXPECT_TRUE(logLines().empty()) << lastLog();
}

TEST_F(MessagesTest, SendReachesOnlyTheObjectItself) {
    root->sendMessage("OnHit");
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"OnHit Root"}));
    EventLog::clear();
    plain->sendMessage("OnHit");
    off->sendMessage("OnHit");  // inactive: nothing
    root->sendMessage("onhit");  // names match exactly
    root->sendMessage("NoSuchMessage");
    EXPECT_TRUE(EventLog::lines().empty());
    EXPECT_TRUE(logLines().empty()) << lastLog();
}

TEST_F(MessagesTest, ArgumentsReachTheirHandlers) {
    root->sendMessage("Score", 7);
    root->sendMessage("Speed", 2.5f);
    root->sendMessage("Speed", 3);  // an int goes into a float parameter
    root->sendMessage("Say", std::string("hi"));
    root->sendMessage("Touch", Ref<Object>(child));
    root->sendMessage("Touch");
    root->sendMessage("OnHit", 5);  // a handler without a parameter ignores the argument
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Score 7 Root", "Speed 2.500000 Root", "Speed 3.000000 Root",
                                                           "Say hi Root", "Touch Child Root", "Touch null Root",
                                                           "OnHit Root"}));
}

TEST_F(MessagesTest, AnArgumentThatDoesNotFitIsLoggedOnce) {
    root->sendMessage("Score", std::string("seven"));
    EXPECT_TRUE(EventLog::lines().empty());
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(lastLog().find("MsgHit on 'Root'"), std::string::npos) << lastLog();
}

/// Subclasses: one adds no handlers of its own, one adds one and keeps its base's.
class MsgHitPlain : public MsgHit {
    OVALUNE_COMPONENT(MsgHitPlain)
};
class MsgHitMore : public MsgHit {
    OVALUNE_COMPONENT(MsgHitMore)
    static void messages(Messages<MsgHitMore>& m) {
        m.inherit<MsgHit>();
        m.on("Extra", &MsgHitMore::Extra);
        m.on("Score", &MsgHitMore::MoreScore);
    }
    void Extra() { EventLog::add("Extra " + name()); }
    void MoreScore(int n) { EventLog::add("MoreScore " + std::to_string(n)); }
};

TEST_F(MessagesTest, SubclassesKeepTheHandlersOfTheirBase) {
    GameObject& g = GameObject::create("Sub");
    g.addComponent<MsgHitPlain>();
    g.addComponent<MsgHitMore>();
    g.sendMessage("OnHit");
    g.sendMessage("Extra");
    g.sendMessage("Score", 2);  // the subclass's own handler of a name replaces the base's
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"OnHit Sub", "OnHit Sub", "Extra Sub", "Score 2 Sub",
                                                           "MoreScore 2"}));
}

/// Destroys its object (and so the subtree below) when hit.
class MsgKiller : public Behaviour {
    OVALUNE_COMPONENT(MsgKiller)
    static void messages(Messages<MsgKiller>& m) { m.on("OnHit", &MsgKiller::OnHit); }
    void OnHit() { destroyImmediate(gameObject()); }
};

TEST_F(MessagesTest, AHandlerMayDestroyTheReceiverDuringABroadcast) {
    plain->addComponent<MsgKiller>();
    GameObject& next = GameObject::create("Next");  // the sibling after the one that goes
    next.transform().setParent(&root->transform());
    next.transform().setSiblingIndex(1);
    next.addComponent<MsgHit>();
    root->broadcastMessage("OnHit");
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"OnHit Root", "OnHit Next"}));
    frames(1);
    EXPECT_EQ(GameObject::find("Child"), nullptr);
}

}  // namespace
}  // namespace ovalune
