// TitleScreenTest: the care rooms' title screen: its buttons, the rating panel tapped star by star,
// and the share button's screenshot file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "care/CareRoomKit.h"
#include "care/GUIManager.h"
#include "care/RatePanel.h"
#include "chores/TouchOnStar.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "screens/StoreLinks.h"

namespace ovalune {
namespace {

using test::picture;

// Plays through a title screen built in code: a manager, one collider underneath and a rating
// panel with five stars, an action button and a close button. buildRoom creates the objects and
// wires the panel to them; openWithPanel opens the screen and sends the restart message that
// brings the panel up. The tests then tap objects or send button messages, and read the results
// from sprites, the log, the active scene and the data directory. The raw pointers belong to the
// screen built last, so use them only after openWithPanel.
class TitleScreenTest : public test::CareRoomKit {
protected:
    TitleScreenTest() : CareRoomKit("Title") {}

    GUIManager* gui = nullptr;
    RatePanel* panel = nullptr;
    GameObject* panelObject = nullptr;
    GameObject *action = nullptr, *close = nullptr;
    std::vector<GameObject*> stars;
    BoxCollider2D* underneath = nullptr;
    std::shared_ptr<Sprite> rate = picture("Rate"), contact = picture("Contact"), given = picture("Given");
    std::shared_ptr<Sprite> fill = picture("Fill"), blank = picture("Blank");

    void buildRoom() override {
        // A test may open several screens in a loop. Without the clear, push_back would append the
        // new stars and stars[0] to stars[4] would still point at the first screen's objects.
        stars.clear();
        buildSoundHub({{"ButtonSound", &SoundManager::ButtonSound}});
        manager = &make("GUIManager");
        gui = &manager->addComponent<GUIManager>();
        underneath = &make("PlayButton").addComponent<BoxCollider2D>();

        panelObject = &make("RatePanel", false);
        panel = &panelObject->addComponent<RatePanel>();
        gui->RatePanel = panelObject;
        // Each tappable object names the panel as its OnClick target, so a tap on any of them ends
        // up at the one RatePanel. It starts at (1, 5, 2), which lets a test see that filling a
        // star changes y and keeps x and z.
        auto tappable = [&](const char* n) {
            GameObject& g = make(n, true, panelObject);
            g.addComponent<SpriteRenderer>().sprite = blank;
            g.addComponent<TouchOnStar>().OnClick = panelObject;
            g.transform().setLocalPosition({1, 5, 2});
            return &g;
        };
        for (const char* n : {"Star1", "Star2", "Star3", "Star4", "Star5"}) stars.push_back(tappable(n));
        action = tappable("RateContactButton");
        // This picture is neither Rate nor Contact, so tapping the action button before any star
        // shows what the panel does with a picture it was not given.
        action->getComponent<SpriteRenderer>()->sprite = given;
        close = tappable("Close");
        panel->RateContactButton = action;
        panel->Star1 = stars[0], panel->Star2 = stars[1], panel->Star3 = stars[2];
        panel->Star4 = stars[3], panel->Star5 = stars[4];
        panel->Close = close;
        panel->Rate = rate, panel->Contact = contact;
        panel->FillStar = fill, panel->BlankStar = blank;
        // The two heights differ from each other and from the starting 5, so y tells which one was
        // applied. Both are exact in binary floating point, which lets the test compare positions
        // with plain equality.
        panel->FillStarY = 0.5f, panel->BlankStarY = -0.25f;
        panel->CollidersToDeactivate = {underneath};
    }

    /// A fresh title screen with the rating panel up.
    void openWithPanel() {
        start();
        // The order matters: Startup is the first scene, where the action and close buttons lead,
        // and RoomSelection the second, where play leads.
        buildList({"Startup", "RoomSelection"});
        open();
        send("RestartButtonMouseDown");
        frames(1);
    }
    // Calls the handler directly, so neither the pointer position nor a collider plays a part. The
    // object must carry a TouchOnStar.
    void tap(GameObject* g) { g->getComponent<TouchOnStar>()->OnMouseDown(); }
    const Sprite* shown(GameObject* g) const { return g->getComponent<SpriteRenderer>()->sprite.get(); }

    // Looks only at the top level of the data directory, not into subdirectories.
    std::vector<std::filesystem::path> pngs() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            if (e.path().extension() == ".png") out.push_back(e.path());
        return out;
    }
};

TEST_F(TitleScreenTest, RestartShowsThePanelWhichSwitchesOffTheScreenUnderneathForGood) {
    openWithPanel();
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_FALSE(underneath->isEnabled());
    // Hiding and showing the panel again must not bring the collider underneath back.
    panelObject->setActive(false);
    panelObject->setActive(true);
    frames(2);
    EXPECT_FALSE(underneath->isEnabled());
}

TEST_F(TitleScreenTest, TappedStarsFillUpToTheLastAndPickTheActionPicture) {
    struct Case {
        std::vector<int> taps;
        int filled;
        bool rates;
    };
    // Only the last tap counts: {4, 2} must empty stars 3 and 4 again and leave two filled. The
    // action picture changes between two and three stars, so 2 expects Contact and 3 expects Rate.
    const Case cases[] = {{{4, 2}, 2, false}, {{3}, 3, true}, {{1}, 1, false}, {{2, 5}, 5, true}, {{5, 3, 1}, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("last tap on star " + std::to_string(c.taps.back()));
        openWithPanel();
        for (int k : c.taps) tap(stars[k - 1]);
        for (int i = 0; i < 5; ++i) {
            // Stars count from 1 but the index from 0: after a last tap on star 2, indexes 0 and 1
            // are filled at y 0.5 and indexes 2 to 4 are blank at y -0.25.
            const bool on = i < c.filled;
            EXPECT_EQ(shown(stars[i]), on ? fill.get() : blank.get()) << "star " << i + 1;
            EXPECT_EQ(stars[i]->transform().localPosition(), glm::vec3(1, on ? 0.5f : -0.25f, 2)) << "star " << i + 1;
        }
        EXPECT_EQ(shown(action), c.rates ? rate.get() : contact.get());
        // The selected star is reached by its field name through the panel's own field listing.
        // The value comes back untyped, so the cast below holds only while that field is a
        // Ref<GameObject>; change both together.
        FieldLookup selected("SelectedStar");
        panel->fields(selected);
        ASSERT_NE(selected.value, nullptr);
        EXPECT_EQ(static_cast<Ref<GameObject>*>(selected.value)->get(), stars[c.taps.back() - 1]);
        EXPECT_TRUE(logged("Star" + std::to_string(c.taps.back())));
        EXPECT_TRUE(panelObject->activeSelf()) << "a star leaves the panel up";
        frames(3);
        EXPECT_EQ(SceneManager::activeSceneName(), "Title");
    }
}

TEST_F(TitleScreenTest, ActionAndCloseEndThePanelOnTheFirstScene) {
    struct Case {
        int star;  // 0: none tapped
        bool onClose;
        std::string link;  // the link opened, empty for none
    };
    AppConfig::current();  // the support address and store links come from the configuration
    const Case cases[] = {{3, false, "rate"},
                          {2, false, "mail"},
                          {0, false, "mail"},  // the scene's own picture is not Rate
                          {4, true, ""},
                          {0, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("star " + std::to_string(c.star) + (c.onClose ? ", close" : ", action"));
        openWithPanel();
        if (c.star) tap(stars[c.star - 1]);
        // Drops what opening the screen and tapping the star logged, so the checks below speak of
        // this last tap alone.
        Log::clear();
        tap(c.onClose ? close : action);
        // Both lines are compared in each case, so a wrong link fails as well as a missing one:
        // close after four stars must log neither.
        const std::string rateLine = "Open URL: " + StoreLinks::ratePage();
        const std::string mailLine = "Open URL: " + RatePanel::contactMail();
        EXPECT_EQ(logged("Rate"), c.link == "rate");
        EXPECT_EQ(logged(rateLine), c.link == "rate");
        EXPECT_EQ(logged(mailLine), c.link == "mail");
        EXPECT_EQ(sceneAfterLeaving(), "Startup");
    }
    EXPECT_EQ(RatePanel::contactMail(), "mailto:" + AppConfig::current().get("support.mail") + "?subject=bla&body=bla");
}

TEST_F(TitleScreenTest, PlayLoadsTheSecondSceneAndLikeOpensTheLikePage) {
    openWithPanel();
    // Like comes first because it leaves the player on this screen, while play loads another
    // scene.
    send("FBLikeButtonMouseDown");
    EXPECT_TRUE(logged("Open URL: " + StoreLinks::likePage()));
    send("PlayButtonMouseDown");
    EXPECT_TRUE(playing(hub->ButtonSound));
    EXPECT_EQ(sceneAfterLeaving(), "RoomSelection");
}

TEST_F(TitleScreenTest, EachShareWritesOnePngOfTheScreensSize) {
    openWithPanel();
    // Width and height differ, so an image with the two swapped would fail the size checks below.
    Screen::setSize(320, 200);
    send("ShareButtonMouseDown");
    EXPECT_TRUE(pngs().empty()) << "the picture is read at the end of the frame";
    frames(1);
    std::vector<std::filesystem::path> files = pngs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(logged(files[0].string()));
    const std::string stem = files[0].stem().string();  // yyyy-MM-dd-HHmmss
    // Ten characters of date, a dash and six digits of time make 17, with dashes at indexes 4, 7
    // and 10.
    ASSERT_EQ(stem.size(), 17u);
    EXPECT_EQ(stem[4], '-');
    EXPECT_EQ(stem[7], '-');
    EXPECT_EQ(stem[10], '-');
    std::ifstream in(files[0], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Texture2D image;
    std::string error;
    ASSERT_TRUE(image.loadImage(bytes.str(), &error)) << error;
    EXPECT_EQ(image.width(), 320);
    EXPECT_EQ(image.height(), 200);
    // Within the same second a second press replaces the file; later ones add one each.
    std::filesystem::remove(files[0]);
    send("ShareButtonMouseDown");
    frames(1);
    // With the first file removed, the count is one whether or not the clock has moved on to
    // another second.
    EXPECT_EQ(pngs().size(), 1u);
}

TEST_F(TitleScreenTest, ScreenshotThatCannotBeWrittenIsLoggedOnce) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool readOnlyDirectory;  // else a plain file stands where the directory should be
    };
    for (const Case& c : {Case{"a plain file for a data directory", false}, Case{"a read-only data directory", true}}) {
        SCOPED_TRACE(c.what);
        openWithPanel();
        const fs::path blocked = dataDir() / (c.readOnlyDirectory ? "readonly" : "blocked");
        if (c.readOnlyDirectory) {
            fs::create_directory(blocked);
            // Read and execute still allow the directory to be listed, which the is_empty check
            // below needs; without write permission no file can be created in it.
            fs::permissions(blocked, fs::perms::owner_read | fs::perms::owner_exec);
            // Permissions do not hold the superuser back: that case only runs for other users.
            if (std::ofstream(blocked / "probe")) {
                fs::remove(blocked / "probe");
                fs::permissions(blocked, fs::perms::owner_all);
                continue;
            }
        } else {
            std::ofstream(blocked) << "x";
        }
        // Redirected only once the screen is up, so the share is what meets the blocked path.
        Application::setPersistentDataPath(blocked);
        Log::clear();
        send("ShareButtonMouseDown");
        frames(2);
        // Counts the lines instead of asking whether one exists, so that a failure repeated on the
        // second frame is caught.
        long failures = 0;
        for (const std::string& l : logLines()) failures += l.find("the screenshot could not be written") != std::string::npos;
        EXPECT_EQ(failures, 1);
        if (c.readOnlyDirectory) {
            EXPECT_TRUE(fs::is_empty(blocked));
            fs::permissions(blocked, fs::perms::owner_all);
        } else {
            EXPECT_TRUE(fs::is_regular_file(blocked));
        }
        send("RestartButtonMouseDown");
        frames(1);
        EXPECT_TRUE(panelObject->activeSelf()) << "the screen goes on";
    }
}

TEST_F(TitleScreenTest, BackReturnsToTheMainMenu) {
    openWithPanel();
    // The build list holds only Startup and RoomSelection, so an empty MainMenu is registered to
    // give the back button a scene to reach.
    engine().addSceneBuilder("MainMenu", [] {});
    send("BackButtonMouseDown");
    EXPECT_TRUE(playing(hub->ButtonSound));
    EXPECT_EQ(sceneAfterLeaving(), "MainMenu");
}

}  // namespace
}  // namespace ovalune
