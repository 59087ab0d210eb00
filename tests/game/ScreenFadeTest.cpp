// The full-screen fade panel: black at start, fading in and out at a speed in
// alpha per second, and off once clear or opaque.
#include "game/frontend/ScreenFade.h"

#include "engine/ui/UiImage.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using game::ScreenFade;

class ScreenFadeTest : public GameFixture {
 protected:
  ScreenFadeTest() {
    engine::SceneObject* o = world.create_object("ScreenFade");
    panel = o->add_component<engine::UiImage>();
    panel->color = {0, 0, 0, 0};  // as the scene leaves it
    fade = o->add_component<ScreenFade>();
  }
  // Seconds until the running fade switches itself off (at most `limit`).
  float seconds_to_end(float limit = 20) {
    int frames = 0;
    while (fade->enabled() && frames * kFrame < limit) {
      frame();
      ++frames;
    }
    return frames * kFrame;
  }
  engine::UiImage* panel = nullptr;
  ScreenFade* fade = nullptr;
};

TEST_F(ScreenFadeTest, TheScreenStartsBlack) {
  EXPECT_EQ(panel->color, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(fade->getNowColor.a, 1);
}

TEST_F(ScreenFadeTest, FadingInFromBlackAtPointThreeClearsInAboutThreeSeconds) {
  fade->SpeedFade = 0.3f;
  fade->SetFadeIn();
  EXPECT_NEAR(seconds_to_end(), 3.33f, 0.05f);
  EXPECT_EQ(panel->color.a, 0);
  EXPECT_FALSE(fade->enabled()) << "off once clear";
}

TEST_F(ScreenFadeTest, AFailureFadeAtPointOneTwoIsAlmostOpaqueAfterEightSeconds) {
  fade->SetOut();
  fade->SpeedFade = 1;
  fade->SetFadeIn();
  seconds_to_end();
  ASSERT_EQ(panel->color.a, 0);
  fade->SpeedFade = 0.12f;
  fade->SetFadeOut();
  simulate(8);
  EXPECT_NEAR(panel->color.a, 0.96f, 0.01f) << "the play scene reloads at this point";
  EXPECT_NEAR(seconds_to_end(), 0.33f, 0.05f);
  EXPECT_EQ(panel->color.a, 1);
}

TEST_F(ScreenFadeTest, AFadeInDuringAFadeOutFallsFromWhereItWas) {
  fade->SpeedFade = 1;
  fade->SetFadeIn();
  seconds_to_end();
  fade->SpeedFade = 0.5f;
  fade->SetFadeOut();
  simulate(1);
  ASSERT_NEAR(panel->color.a, 0.5f, 0.02f);
  fade->SetFadeIn();
  EXPECT_FALSE(fade->FadeingOut);
  frame();
  EXPECT_LT(panel->color.a, 0.5f);
  EXPECT_NEAR(seconds_to_end(), 1, 0.05f);
}

TEST_F(ScreenFadeTest, SetOutIsOpaqueAtOnceWithNoFadeRunning) {
  fade->SpeedFade = 1;
  fade->SetFadeIn();
  simulate(0.5f);
  fade->SetOut();
  EXPECT_EQ(panel->color.a, 1);
  EXPECT_FALSE(fade->FadeingIn || fade->FadeingOut);
  frame();
  EXPECT_EQ(panel->color.a, 1);
}

// The speeds the game uses: a level start, a failure, and going in or out of the water.
TEST_F(ScreenFadeTest, EachOfTheGamesFadesTakesItsTime) {
  struct Case {
    const char* what;
    float speed;
    bool in;  // from black to clear; else from clear to black
    float seconds;
  };
  for (const Case& c :
       {Case{"level start", 0.3f, true, 3.33f}, Case{"failure", 0.12f, false, 8.33f},
        Case{"into the water", 0.5f, false, 2}, Case{"out of the water", 0.5f, true, 2}}) {
    SCOPED_TRACE(c.what);
    if (c.in) {
      fade->SetOut();
    } else {
      fade->SpeedFade = 100;
      fade->SetFadeIn();
      seconds_to_end();
    }
    fade->SpeedFade = c.speed;
    if (c.in)
      fade->SetFadeIn();
    else
      fade->SetFadeOut();
    EXPECT_NEAR(seconds_to_end(), c.seconds, 0.05f);
    EXPECT_EQ(panel->color.a, c.in ? 0 : 1);
  }
}

}  // namespace
}  // namespace game_test
