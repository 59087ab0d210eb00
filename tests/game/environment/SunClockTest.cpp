// The game clock: minutes and hours, the display, the sun's angle, the day
// and night phases, a level jumping the atmosphere, and the blends at dusk.
#include <cmath>

#include "engine/ui/UiText.h"
#include "game/environment/ColorBlend.h"
#include "tests/game/environment/SkyFixture.h"

namespace game_test {
namespace {

using engine::Color;

class SunClock : public SkyFixture {
 protected:
  // Seconds until the fog has come within `share` of the night colour, or -1.
  float seconds_to_night_fog(float share) {
    // The limit is a share of the whole way from day to night: the fixture's fog colours lie about
    // 1.196 apart, so a share of 0.05 means within about 0.06 of the night colour.
    const Color day = sun->DayFogColor, night = sun->NightFogColor;
    const float whole = glm::length(day.vec() - night.vec());
    // Runs the world itself, for at most 36000 frames. The time counts from this call, not from
    // nightfall, and is 0 when the very first frame is already close enough.
    for (int i = 0; i < 60 * 600; ++i) {
      frame();
      if (glm::length(rs().fog_color.vec() - night.vec()) < whole * share)
        return static_cast<float>(i) * kFrame;
    }
    return -1;
  }
};

TEST_F(SunClock, MinutesRunSpeedTimesFourASecondAndTheDisplayRollsOverToTheNextHour) {
  make_sun(7, 1);
  auto* text = world.create_object("Clock")->add_component<engine::UiText>();
  sun->Txt = text;
  sun->SetClock(7, 58);
  for (int i = 0; i < 8; ++i) world.tick(kFrame);  // 8 frames: half a game minute
  // The display rounds: a little over half a minute past 58 already shows as 59.
  EXPECT_EQ(text->text, "7:59");
  while (sun->TimeClc == 7) world.tick(kFrame);
  EXPECT_EQ(sun->TimeClc, 8);
  // Minutes are shown without a leading zero, so the full hour reads 8:0.
  EXPECT_EQ(text->text, "8:0");
  // SumTimes is the bare sum of the hour and the minute, not the minutes since midnight.
  EXPECT_FLOAT_EQ(sun->SumTimes, sun->TimeMin + 8);
  // A game hour is 15 seconds at Speed 1.
  simulate(15.1f);
  // 15.1 s at 4 minutes a second make 60.4 minutes, just enough to pass the next full hour.
  EXPECT_EQ(sun->TimeClc, 9);
}

TEST_F(SunClock, TheHourWrapsFromTwentyThreeToMidnight) {
  make_sun(23, 4);
  sun->SetClock(23, 58);
  // Speed 4 gives 16 game minutes a second, so 0.2 s adds about 3 minutes and carries 23:58 past
  // midnight.
  simulate(0.2f);
  EXPECT_EQ(sun->TimeClc, 0);
  EXPECT_FALSE(sun->Day);
}

TEST_F(SunClock, MinutesShowRoundedHalvesToTheEvenMinute) {
  make_sun(10, 0);
  struct Case {
    float minute;
    const char* shown;
  };
  // 2.5 and 3.5 both lie halfway and go to the even neighbour, 2 and 4. Plain rounding up would
  // show 3 for the first.
  for (Case c : {Case{2.5f, "10:2"}, Case{3.5f, "10:4"}, Case{2.4f, "10:2"}, Case{0, "10:0"}}) {
    sun->SetClock(10, c.minute);
    EXPECT_EQ(sun->clock_text(), c.shown) << c.minute;
  }
}

TEST_F(SunClock, DayRunsFromSixUpToTheNightHourAndTheNightHourItselfIsNight) {
  // Speed 0 holds the clock, so the tick after each SetClock judges exactly the given minute and
  // 5:59 can't slip over to 6:00.
  make_sun(12, 0);
  struct Case {
    int hour;
    float minute;
    bool day;
  };
  for (Case c : {Case{17, 30, true}, Case{18, 0, false}, Case{5, 59, false}, Case{6, 0, true},
                 Case{0, 0, false}, Case{12, 0, true}, Case{23, 0, false}}) {
    sun->SetClock(c.hour, c.minute);
    world.tick(kFrame);
    EXPECT_EQ(sun->Day, c.day) << c.hour << ":" << c.minute;
  }
}

TEST_F(SunClock, TheSunStandsAtTheHorizonAtFiveOverheadAtElevenAndAtTheOtherHorizonAtSeventeen) {
  make_sun(12, 0);
  struct Case {
    int hour;
    float down;  // how far the light points below the horizon
  };
  // The sun turns 15 degrees an hour counted from five o'clock: 8:00 is 3 * 15 = 45 degrees, 11:00
  // is 90 and points straight down, 17:00 is 180 and level again.
  for (Case c : {Case{5, 0}, Case{11, 1}, Case{17, 0}, Case{8, std::sin(45 * engine::kDegToRad)}}) {
    sun->SetClock(c.hour, 0);
    world.tick(kFrame);
    EXPECT_NEAR(-sun->object().forward().y, c.down, 1e-3f) << c.hour;
  }
}

TEST_F(SunClock, AFrozenClockPlacesTheSunOnceAndNeverChangesTheDisplay) {
  make_sun(9, 1);
  sun->FreezTime = true;
  auto* text = world.create_object("Clock")->add_component<engine::UiText>();
  sun->Txt = text;
  world.tick(kFrame);  // the clock starts itself: one step places the sun
  const std::string shown = text->text;
  const engine::Vec3 facing = sun->object().forward();
  EXPECT_FALSE(shown.empty());
  // Speed is 1 here, so without the freeze these five seconds would move the clock on by 20
  // minutes.
  simulate(5);
  EXPECT_EQ(text->text, shown);
  EXPECT_EQ(sun->TimeClc, 9);
  EXPECT_NEAR(glm::length(sun->object().forward() - facing), 0, 1e-5f);
}

TEST_F(SunClock, ALevelSettingTwentyThreeOClockJumpsToNightAtOnce) {
  make_sun(12, 0.25f);
  world.tick(kFrame);
  ASSERT_TRUE(sun->Day);
  // No frame runs between this call and the checks below, so SetClock itself has to apply the
  // whole night look. The exact comparisons hold because the values are set outright and not
  // blended.
  ASSERT_TRUE(sun->SetClock(23, 0));
  EXPECT_FALSE(sun->Day);
  EXPECT_EQ(light->intensity, 0);
  EXPECT_EQ(rs().fog_color, sun->NightFogColor);
  EXPECT_EQ(rs().ambient_color, sun->ambientSkyColorNighte);
  EXPECT_EQ(rs().ambient_intensity, sun->DownambientIntensity);
  EXPECT_EQ(rs().reflection_intensity, 0);
  EXPECT_EQ(tint(), sky_ctl->NightColor);
  EXPECT_TRUE(night_probe->active_self());
  EXPECT_FALSE(day_probe->active_self());
  EXPECT_TRUE(beton->Night);
  EXPECT_TRUE(metal->Night);
  // And back to noon: the full day at once, not a slow dawn.
  ASSERT_TRUE(sun->SetClock(12, 0));
  EXPECT_EQ(light->intensity, sun->GetDirLightintensity);
  EXPECT_EQ(rs().fog_color, sun->DayFogColor);
  EXPECT_EQ(rs().ambient_intensity, sun->DayambientIntensity);
  EXPECT_EQ(tint(), sky_ctl->DayColor);
  EXPECT_TRUE(day_probe->active_self());
  EXPECT_FALSE(beton->Night);
}

TEST_F(SunClock, AClockOutsideTheDayIsRefusedAndKept) {
  make_sun(10, 0);
  sun->SetClock(10, 15);
  EXPECT_FALSE(sun->SetClock(24, 0));
  EXPECT_FALSE(sun->SetClock(-1, 0));
  // NAN needs its own case because every ordered comparison with it is false, so a test such as
  // minute >= 60 alone would let it through.
  EXPECT_FALSE(sun->SetClock(10, NAN));
  EXPECT_FALSE(sun->SetClock(10, 60));
  // A refused call must leave both parts alone, even when only one of them was bad, as with 10:60.
  EXPECT_EQ(sun->TimeClc, 10);
  EXPECT_EQ(sun->TimeMin, 15);
}

TEST_F(SunClock,
       AtNightfallTheFogSunAmbientAndSkyBlendOverTheFollowingFramesAndLaterNightsComeFaster) {
  make_sun(17, 1);
  world.tick(kFrame);
  sun->SetClock(17, 58);
  simulate(0.5f);  // the clock passes 18:00
  ASSERT_FALSE(sun->Day);
  // Not a cut: a second later everything has only begun to move.
  const Color fog0 = rs().fog_color;
  simulate(1);
  // The full way is about 1.2, so less than 0.02 in a second shows a slow start and rules out a
  // jump.
  EXPECT_LT(glm::length(rs().fog_color.vec() - fog0.vec()), 0.02f);
  EXPECT_NE(rs().fog_color, sun->NightFogColor);
  EXPECT_LT(light->intensity, sun->GetDirLightintensity);
  EXPECT_GT(light->intensity, 0);
  const float first = seconds_to_night_fog(0.05f);
  // Both bounds matter: the blend must take its time, yet it must also finish. A result of -1,
  // meaning the night colour was never reached, fails here too.
  ASSERT_GT(first, 10);
  EXPECT_LT(first, 300);
  // The light has to end at exactly zero, while the ambient colour and the sky tint need only be
  // close to their night values.
  EXPECT_EQ(light->intensity, 0);
  EXPECT_LT(glm::length(rs().ambient_color.vec() - sun->ambientSkyColorNighte.vec()), 0.05f);
  EXPECT_LT(glm::length(tint().vec() - sky_ctl->NightColor.vec()), 0.2f);
  EXPECT_TRUE(night_probe->active_self());
  EXPECT_TRUE(beton->Night);

  // The next day and the next dusk: the blend factor kept growing.
  sun->SetClock(12, 0);
  simulate(1);
  sun->SetClock(17, 58);
  simulate(0.5f);
  // The first dusk was timed from a second later in its blend than this one, so the second gets no
  // head start and has to be truly faster to pass.
  const float second = seconds_to_night_fog(0.05f);
  ASSERT_GT(second, 0);
  EXPECT_LT(second, first * 0.8f);
}

TEST_F(SunClock, TheLastHoursOfTheDayTakeOnTheWarmAfternoonFogAndSky) {
  make_sun(15, 0);
  sun->AfternoFogColor = {0.8f, 0.7f, 0.6f, 1};
  sun->ambientSkyColorAmAn = {0.64f, 0.56f, 0.5f, 1};
  world.tick(kFrame);
  simulate(2);
  EXPECT_FALSE(sun->AM_AN);
  EXPECT_EQ(rs().fog_color, sun->DayFogColor);
  sun->SetClock(15, 59);
  // The clock has to run into 16:00 by itself, because setting that hour with SetClock would apply
  // the afternoon look at once and leave no blend to watch.
  sun->Speed = 1;
  while (sun->TimeClc == 15) frame();
  sun->Speed = 0;  // the clock stands at 16:00 while the look blends
  // At Speed 1 these 90 seconds would be six game hours and end in the night.
  simulate(90);
  EXPECT_TRUE(sun->Day);
  EXPECT_TRUE(sun->AM_AN);
  EXPECT_EQ(light->intensity, sun->GetDirLightintensity);
  EXPECT_LT(glm::length(rs().fog_color.vec() - sun->AfternoFogColor.vec()), 0.05f);
  EXPECT_LT(glm::length(rs().ambient_color.vec() - sun->ambientSkyColorAmAn.vec()), 0.05f);
  EXPECT_LT(tint().b, 0.9f) << "the sky warms";
  EXPECT_FALSE(beton->Night) << "the lamps wait for the night";
  // A level setting the afternoon gets its look at once.
  sun->SetClock(12, 0);
  sun->SetClock(17, 0);
  EXPECT_EQ(rs().fog_color, sun->AfternoFogColor);
  EXPECT_EQ(tint(), sky_ctl->AfternonColor);
}

TEST_F(SunClock, AtSixTheDayComesBackTheSameWay) {
  make_sun(5, 1);
  world.tick(kFrame);
  sun->SetClock(5, 58);
  simulate(0.5f);
  ASSERT_TRUE(sun->Day);
  EXPECT_FALSE(beton->Night);
  simulate(1);
  EXPECT_GT(light->intensity, 0);
  EXPECT_LT(light->intensity, 1);
  EXPECT_NE(rs().fog_color, sun->DayFogColor);
  // 120 s are eight game hours, which ends shortly after 14:00: long enough for the blend, yet
  // before 16:00, when the fog would turn to the afternoon colour.
  simulate(120);
  EXPECT_EQ(light->intensity, sun->GetDirLightintensity);
  EXPECT_LT(glm::length(rs().fog_color.vec() - sun->DayFogColor.vec()), 0.03f);
  EXPECT_TRUE(day_probe->active_self());
  EXPECT_FALSE(night_probe->active_self());
}

TEST(ColorBlend, MovesAShareOfTheWayClampedAndCallsNearColoursEqual) {
  const Color a{0, 0, 0, 1}, b{1, 0.5f, 0.25f, 1};
  // Halves, quarters and eighths are exact in a float, so the blended colour can be compared
  // without a tolerance.
  EXPECT_EQ(game::blend_color(a, b, 0.5f), Color(0.5f, 0.25f, 0.125f, 1));
  EXPECT_EQ(game::blend_color(a, b, 2), b);
  EXPECT_EQ(game::blend_color(a, b, -1), a);
  // These two lines bracket the tolerance: a difference of about 0.000001 in one channel counts as
  // equal, one of 0.0001 does not.
  EXPECT_TRUE(game::same_color(b, Color(1, 0.5f, 0.250001f, 1)));
  EXPECT_FALSE(game::same_color(b, Color(1, 0.5f, 0.2501f, 1)));
}

}  // namespace
}  // namespace game_test
