// Quality levels: what each level sets, and which level "auto" picks for a renderer.
#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"

namespace {

using eng::QualityChoice;
using eng::QualityLevel;
using eng::QualitySettings;

// Checks which level a renderer's name leads to, what values each level writes, and when a stored
// choice overrides the name. AutoLevelFor only answers with a level, Apply writes the settings,
// and ChooseFor weighs `choice` against the name, with Level showing the outcome. All of this is
// static state that outlives a test, so TearDown puts it back to High.
class QualitySettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Both need resetting: one test leaves Low applied without touching the choice, another ends
    // with the choice on Auto as well.
    QualitySettings::choice = QualityChoice::High;
    QualitySettings::Apply(QualityLevel::High);
  }
};

TEST_F(QualitySettingsTest, SoftwareRenderersGetLowEverythingElseHigh) {
  EXPECT_EQ(QualitySettings::AutoLevelFor("llvmpipe (LLVM 15.0.6, 256 bits)"), QualityLevel::Low);
  EXPECT_EQ(QualitySettings::AutoLevelFor("softpipe"), QualityLevel::Low);
  // The renderer's name has to be found inside a longer string, here after another word.
  EXPECT_EQ(QualitySettings::AutoLevelFor("Mesa SWRAST"), QualityLevel::Low);
  // Chromium's software WebGL, as the browser names it unmasked
  EXPECT_EQ(QualitySettings::AutoLevelFor("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), "
                                          "SwiftShader driver)"),
            QualityLevel::Low);
  // High is the fallback for names that match no software renderer.
  EXPECT_EQ(QualitySettings::AutoLevelFor("Mali-G78"), QualityLevel::High);
  EXPECT_EQ(QualitySettings::AutoLevelFor("Adreno (TM) 650"), QualityLevel::High);
  EXPECT_EQ(QualitySettings::AutoLevelFor(""), QualityLevel::High);
}

TEST_F(QualitySettingsTest, HighIsTheFullLookLowIsCheaperOnEveryKnob) {
  QualitySettings::Apply(QualityLevel::High);
  EXPECT_EQ(QualitySettings::Level(), QualityLevel::High);
  EXPECT_EQ(QualitySettings::msaaSamples, 4);
  EXPECT_EQ(QualitySettings::shadowMapSize, 1024);
  EXPECT_EQ(QualitySettings::renderScale, 1.0f);
  // Zero means no cap here, not a density of zero; Low's value below is a real cap, from 1 up to
  // but not including 2.
  EXPECT_EQ(QualitySettings::maxPixelDensity, 0.0f) << "High draws every pixel of a dense screen";
  EXPECT_GT(QualitySettings::drawDistance, 1000.0f) << "High never pulls the far plane in";
  QualitySettings::Apply(QualityLevel::Low);
  EXPECT_EQ(QualitySettings::Level(), QualityLevel::Low);
  EXPECT_EQ(QualitySettings::msaaSamples, 1);
  // Low is held to bounds rather than exact values, so it can be tuned freely while the map still
  // exists and stays smaller than High's 1024.
  EXPECT_GT(QualitySettings::shadowMapSize, 0);
  EXPECT_LT(QualitySettings::shadowMapSize, 1024);
  EXPECT_GT(QualitySettings::renderScale, 0.0f);
  EXPECT_LT(QualitySettings::renderScale, 1.0f);
  EXPECT_GE(QualitySettings::maxPixelDensity, 1.0f) << "at least one pixel per window unit";
  EXPECT_LT(QualitySettings::maxPixelDensity, 2.0f);
  EXPECT_LT(QualitySettings::drawDistance, 1000.0f);
}

TEST_F(QualitySettingsTest, AnExplicitChoiceWinsOverTheRenderer) {
  QualitySettings::choice = QualityChoice::High;
  // By name alone llvmpipe would give Low, so High shows that the choice decided; the Mali case is
  // the reverse.
  QualitySettings::ChooseFor("llvmpipe");
  EXPECT_EQ(QualitySettings::Level(), QualityLevel::High);
  QualitySettings::choice = QualityChoice::Low;
  QualitySettings::ChooseFor("Mali-G78");
  EXPECT_EQ(QualitySettings::Level(), QualityLevel::Low);
  QualitySettings::choice = QualityChoice::Auto;
  // The level is still Low from the step before, so High proves that Auto applied a new level from
  // the name.
  QualitySettings::ChooseFor("Mali-G78");
  EXPECT_EQ(QualitySettings::Level(), QualityLevel::High);
  QualitySettings::ChooseFor("llvmpipe");
  EXPECT_EQ(QualitySettings::Level(), QualityLevel::Low);
}

}  // namespace
