// The menu scene's four screens, loaded from the game's real menu scene: the options screen's
// settings on first start and after changes, locked levels, fades on real time, the loading
// screen starting the level only once it has faded in, and quitting.
#include <string>

#include "engine/core/Prefs.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/UiDriver.h"
#include "engine/ui/Text.h"
#include "game/screens/LevelsMenu.h"
#include "game/screens/LoadingMenu.h"
#include "game/screens/MainMenu.h"
#include "game/screens/OptionsMenu.h"
#include "support/GameContentFixture.h"

namespace {

using namespace eng;

class MenuScreensTest : public testsupport::GameContentTest {
 protected:
  // A build of the menu and `levels` small level scenes (each names its index in its scene name).
  void LoadMenu(int levels = 3) {
    std::string list = R"({"scenes": ["scenes/menu.json")";
    for (int i = 1; i <= levels; ++i) {
      std::string file = "scenes/menutest_level" + std::to_string(i) + ".json";
      WriteContent(file, R"({"name": "Level )" + std::to_string(i) + R"(", "objects": []})");
      list += ", \"" + file + "\"";
    }
    WriteContent("build.json", list + "]}");
    engine->LoadBuildList();
    engine->LoadSceneNow(0);
    Step(1);  // first frames
  }
  GameObject& At(const std::string& path) {
    GameObject* g = engine->activeScene()->FindByPath(path);
    if (!g) throw std::runtime_error("no object at " + path);
    return *g;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
  }
  game::MainMenu& main() { return Get<game::MainMenu>("Canvas/MainMenu"); }
  game::OptionsMenu& options() { return Get<game::OptionsMenu>("Canvas/OptionsMenu"); }
  game::LevelsMenu& levels() { return Get<game::LevelsMenu>("Canvas/LevelsMenu"); }
  game::LoadingMenu& loading() { return Get<game::LoadingMenu>("Canvas/LoadingMenu"); }
  std::string LevelLabel(int position) {
    return Get<Text>("Canvas/LevelsMenu/Card/Grid/Level" + std::to_string(position + 1) + "/Label").text;
  }
  std::string DistrictLabel(int position) {
    return Get<Text>("Canvas/LevelsMenu/Card/Grid/Level" + std::to_string(position + 1) + "/District").text;
  }
  bool LevelUsable(int position) { return levels().levelButtons[position]->interactable; }
  void Seconds(float s, float dt = 1.0f / 60.0f) { Step(static_cast<int>(s / dt + 0.5f), dt); }
};

TEST_F(MenuScreensTest, FirstStartWithEmptyPreferences) {
  LoadMenu();
  game::OptionsMenu& o = options();
  EXPECT_EQ(o.soundButtonText->text, "SOUND: ON");
  EXPECT_TRUE(o.music->isPlaying());
  EXPECT_EQ(o.carSlider->value, 10);
  EXPECT_EQ(o.humanSlider->value, 10);
  EXPECT_EQ(o.carCounterText->text, "10");
  EXPECT_EQ(o.humanCounterText->text, "10");

  // Only the main menu is up and taking touches; the others are clear and let touches through.
  EXPECT_EQ(main().menuCG->alpha, 1);
  EXPECT_TRUE(main().menuCG->blocksRaycasts);
  for (game::BaseMenu* m : std::initializer_list<game::BaseMenu*>{&o, &levels(), &loading()}) {
    EXPECT_EQ(m->menuCG->alpha, 0) << m->gameObject().name;
    EXPECT_FALSE(m->menuCG->blocksRaycasts) << m->gameObject().name;
  }

  main().PlayButtonEvent();
  EXPECT_EQ(LevelLabel(0), "LEVEL 1");
  EXPECT_TRUE(LevelUsable(0));
  for (int j = 1; j < static_cast<int>(levels().levelButtons.size()); ++j) {
    EXPECT_EQ(LevelLabel(j), "Locked") << j;
    EXPECT_FALSE(LevelUsable(j)) << j;
  }
}

// The menu's six level tiles (one per level of the build, LevelsTest checks that): the label
// of a locked tile reads "Locked", its district name and picture stay.
TEST_F(MenuScreensTest, LevelButtonsUnlockUpToProgress) {
  struct Case {
    int progress, usable;  // usable: buttons 0 .. usable-1 keep their texts
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{5, 6}, Case{9, 6}, Case{-4, 1}}) {
    SCOPED_TRACE("progress " + std::to_string(c.progress));
    Prefs::DeleteAll();
    Prefs::SetInt("progress", c.progress);
    LoadMenu(6);
    main().PlayButtonEvent();
    ASSERT_EQ(levels().levelButtons.size(), 6u);
    for (int j = 0; j < 6; ++j) {
      bool open = j < c.usable;
      EXPECT_EQ(LevelUsable(j), open) << j;
      EXPECT_EQ(LevelLabel(j), open ? "LEVEL " + std::to_string(j + 1) : "Locked") << j;
      EXPECT_FALSE(DistrictLabel(j).empty()) << j;
      EXPECT_NE(DistrictLabel(j), "Locked") << j;
    }
  }
}

TEST_F(MenuScreensTest, ShowingTheLevelSelectAgainNeverUnlocksInTheSameRun) {
  LoadMenu(3);
  main().PlayButtonEvent();
  Seconds(0.3f);
  levels().BackToMainMenu();
  Seconds(0.3f);
  Prefs::SetInt("progress", 2);
  main().PlayButtonEvent();
  EXPECT_FALSE(LevelUsable(1));
  EXPECT_EQ(LevelLabel(2), "Locked");
}

TEST_F(MenuScreensTest, TheSoundButtonTogglesTheStoredSettingAndTheMusic) {
  struct Case {
    const char* stored;  // "" for no key
    const char* shown;
    bool playing;
    int afterPress;
    const char* shownAfter;
  };
  // Only a missing key or exactly 1 counts as on. A stored 5 therefore shows as off, and pressing
  // the button then stores 1, not 0.
  for (Case c : {Case{"", "SOUND: ON", true, 0, "SOUND: OFF"}, Case{"1", "SOUND: ON", true, 0, "SOUND: OFF"},
                 Case{"0", "SOUND: OFF", false, 1, "SOUND: ON"}, Case{"5", "SOUND: OFF", false, 1, "SOUND: ON"}}) {
    SCOPED_TRACE(std::string("stored '") + c.stored + "'");
    Prefs::DeleteAll();
    if (*c.stored) Prefs::SetInt("sound", std::stoi(c.stored));
    LoadMenu();
    game::OptionsMenu& o = options();
    EXPECT_EQ(o.soundButtonText->text, c.shown);
    EXPECT_EQ(o.music->isPlaying(), c.playing);
    o.SoundButtonEvent();
    EXPECT_EQ(Prefs::GetInt("sound", -1), c.afterPress);
    EXPECT_EQ(o.soundButtonText->text, c.shownAfter);
    EXPECT_EQ(o.music->isPlaying(), !c.playing);
  }
  // Off and on again resumes the music where it was paused.
  game::OptionsMenu& o = options();
  // The last case ended with the music switched on, so this second moves its position away from
  // the start.
  Seconds(1);
  float at = o.music->time();
  o.SoundButtonEvent();
  EXPECT_FALSE(o.music->isPlaying());
  Seconds(1);
  o.SoundButtonEvent();
  EXPECT_TRUE(o.music->isPlaying());
  // Music started over would read near 0, and music only muted would have run on for the second
  // spent off; the small tolerance rules out both.
  EXPECT_NEAR(o.music->time(), at, 0.05f);
}

TEST_F(MenuScreensTest, SlidersStoreAndShowTheirValueTruncated) {
  Prefs::SetInt("maxcars", 17);
  Prefs::SetInt("maxhumans", 3);
  LoadMenu();
  game::OptionsMenu& o = options();
  EXPECT_EQ(o.carSlider->value, 17);
  EXPECT_EQ(o.carCounterText->text, "17");
  EXPECT_EQ(o.humanCounterText->text, "3");
  struct Case {
    float value;
    int stored;
  };
  // Fractions are cut, not rounded, so 12.999 stores 12. 99 is held at the slider's upper end, 30.
  for (Case c : {Case{7.9f, 7}, Case{0.4f, 0}, Case{12.999f, 12}, Case{30, 30}, Case{99, 30}}) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(UiDriver::Get()->SetSliderValue(o.carSlider->gameObject(), c.value));  // as a drag would
    EXPECT_EQ(Prefs::GetInt("maxcars", -1), c.stored);
    EXPECT_EQ(o.carCounterText->text, std::to_string(c.stored));
  }
  UiDriver::Get()->SetSliderValue(o.humanSlider->gameObject(), 21.5f);
  EXPECT_EQ(Prefs::GetInt("maxhumans", -1), 21);
  EXPECT_EQ(o.humanCounterText->text, "21");
  EXPECT_EQ(Prefs::GetInt("maxcars", -1), 30);  // the other setting is left alone
}

TEST_F(MenuScreensTest, StoredCountsOutsideTheSlidersShowClampedAndStayUntilThePlayerMovesOne) {
  Prefs::SetInt("maxcars", 250);
  Prefs::SetInt("maxhumans", -12);
  LoadMenu();
  game::OptionsMenu& o = options();
  EXPECT_EQ(Prefs::GetInt("maxcars", 0), 250);
  EXPECT_EQ(Prefs::GetInt("maxhumans", 0), -12);
  // The counters show what the handles show (each slider's end), not the stored counts.
  EXPECT_EQ(o.carCounterText->text, std::to_string(static_cast<int>(o.carSlider->maxValue)));
  EXPECT_EQ(o.humanCounterText->text, std::to_string(static_cast<int>(o.humanSlider->minValue)));
  EXPECT_NE(o.carCounterText->text, "250");
  ASSERT_TRUE(UiDriver::Get()->SetSliderValue(o.carSlider->gameObject(), 12.0f));
  EXPECT_EQ(Prefs::GetInt("maxcars", 0), 12);
  EXPECT_EQ(Prefs::GetInt("maxhumans", 0), -12);  // the slider not touched keeps its stored count
}

TEST_F(MenuScreensTest, FadesRunOnRealTimeAndTouchesFollowThem) {
  LoadMenu();
  Time::SetTimeScale(0);  // a paused game does not hold up the menus
  // Taken after the scale drops to 0, so the exact comparison further down proves that the fades
  // ran without the game clock moving.
  double gameTime = Time::time();
  main().OptionsButtonEvent();
  // The hidden screen stops taking touches at once; the shown one only once it is fully in.
  EXPECT_FALSE(main().menuCG->blocksRaycasts);
  EXPECT_FALSE(options().menuCG->blocksRaycasts);
  Step(6);  // 0.1 s
  EXPECT_NEAR(options().menuCG->alpha, 0.5f, 0.05f);
  EXPECT_NEAR(main().menuCG->alpha, 0.5f, 0.05f);
  EXPECT_FALSE(options().menuCG->blocksRaycasts);
  // 13 frames are about 0.217 s, just past a fade of about 0.2 s, which the half-way alpha at 0.1
  // s implies.
  Step(7);
  EXPECT_EQ(options().menuCG->alpha, 1);
  EXPECT_EQ(main().menuCG->alpha, 0);
  EXPECT_TRUE(options().menuCG->blocksRaycasts);
  EXPECT_FALSE(main().menuCG->blocksRaycasts);
  EXPECT_EQ(Time::time(), gameTime);

  // A screen hidden while still fading in never starts taking touches afterwards.
  options().BackToMainMenu();
  // Three frames are 0.05 s, so the main menu is only partly in when it is hidden again.
  Step(3);
  main().OptionsButtonEvent();
  // Half a second outlasts both fades, so a leftover step of the interrupted one would have shown
  // itself by now.
  Step(30);
  EXPECT_EQ(main().menuCG->alpha, 0);
  EXPECT_FALSE(main().menuCG->blocksRaycasts);
  EXPECT_TRUE(options().menuCG->blocksRaycasts);
  Time::SetTimeScale(1);
}

TEST_F(MenuScreensTest, ChoosingALevelLoadsItOnceTheLoadingScreenIsIn) {
  LoadMenu(3);
  Prefs::SetInt("progress", 2);
  main().PlayButtonEvent();
  Seconds(0.3f);
  levels().SelectLevel(3);
  // Checked before the load: the level scenes hold no objects, so loading() would throw once one
  // is active.
  EXPECT_EQ(loading().targetLevel, 3);
  Step(11);  // 0.183 s: still fading in
  EXPECT_EQ(engine->activeScene()->buildIndex(), 0);
  // 13 frames in all, enough for the fade to end and the scene to change.
  Step(2);
  EXPECT_EQ(engine->activeScene()->buildIndex(), 3);
  // The name comes from the file written by LoadMenu, so this shows that the right content was
  // loaded as well as the right index.
  EXPECT_EQ(engine->activeScene()->name(), "Level 3");
}

TEST_F(MenuScreensTest, ALoadingScreenWithNoLevelSetLoadsTheFirstLevel) {
  LoadMenu(2);
  EXPECT_EQ(loading().targetLevel, 1);
  // Show alone is enough to start the load; SelectLevel is not called here, so the target keeps
  // its initial 1.
  loading().Show();
  Seconds(0.3f);
  EXPECT_EQ(engine->activeScene()->buildIndex(), 1);
}

TEST_F(MenuScreensTest, ExitQuitsTheGame) {
  LoadMenu();
  // Checked first, so that the request seen afterwards can only come from the button.
  EXPECT_FALSE(engine->quitRequested());
  main().ExitButtonEvent();
  EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
