/*
 * Draws the state of the shared AdsMediation as three panels: banner, interstitial and rewarded
 * video. Awake builds them all at once; OnGUI then shows, hides and updates them from the
 * mediation's state, and the close buttons send their clicks back to it. No ad state is kept here,
 * so a panel disappears when OnGUI next sees the change, whatever caused it. A scene system adds
 * an overlay when an ad is up and the scene has none.
 */
#include "packages/ads/AdsOverlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "packages/ads/AdsMediation.h"

namespace ads {
using namespace eng;

// The close buttons find these handlers by text, so the component and handler names must match the
// strings used in CloseButton and Build; the compiler will not notice a mismatch.
ENG_REGISTER_COMPONENT(AdsOverlay, "AdsOverlay") {
  c.Field("sortingOrder", &AdsOverlay::sortingOrder);
  c.Handler("CloseAd", &AdsOverlay::CloseAd);
  c.Handler("CloseBanner", &AdsOverlay::CloseBanner);
}

namespace {

const Color kShade{0.02f, 0.03f, 0.05f, 0.94f};
const Color kBannerBack{0.07f, 0.09f, 0.14f, 0.96f};
const Color kTagYellow{1.0f, 0.82f, 0.18f, 1};
const Color kInk{0.08f, 0.08f, 0.1f, 1};
const Color kCard{0.17f, 0.42f, 0.87f, 1};
const Color kVideoScreen{0.1f, 0.1f, 0.12f, 1};

// With equal anchors, size is the real size; with anchors apart, it is added to the stretched
// span, so a negative value insets. The banner text, at -140 in a 560-wide creative, comes out 420
// wide.
struct Place {
  Vec2 anchorMin, anchorMax, pivot, position, size;
};
constexpr Place Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
// The anchor doubles as the pivot, so position is the gap from that same point of the parent:
// anchor {1, 1} with {-28, -28} puts the top right corner 28 units in from both edges.
Place At(Vec2 anchor, Vec2 position, Vec2 size) { return {anchor, anchor, anchor, position, size}; }

GameObject& Child(GameObject& parent, const char* name, const Place& p) {
  GameObject* g = parent.scene()->CreateGameObject(name, &parent.transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = p.anchorMin;
  rt->anchorMax = p.anchorMax;
  rt->pivot = p.pivot;
  rt->anchoredPosition = p.position;
  rt->sizeDelta = p.size;
  return *g;
}

Image& Fill(GameObject& g, const Color& c, float cornerRadius = 0) {
  auto* img = g.AddComponent<Image>();
  img->color = c;
  if (cornerRadius > 0) {
    img->sprite = "builtin:rounded";
    img->cornerRadius = cornerRadius;
  }
  return *img;
}

Text& Label(GameObject& g, const std::string& s, float size, const Color& c, bool bold = false,
            TextAnchor align = TextAnchor::MiddleCenter) {
  auto* t = g.AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  t->alignment = align;
  return *t;
}

// A small yellow "TEST AD" tag, as ad networks mark their test creatives.
void TestTag(GameObject& parent, const Place& p, float fontSize) {
  GameObject& tag = Child(parent, "TestTag", p);
  // The tag is only a mark, so its background does not take touches.
  Fill(tag, kTagYellow, 6).raycastTarget = false;
  GameObject& text = Child(tag, "Label", Stretch());
  Label(text, "TEST AD", fontSize, kInk, true);
}

// The parent is the panel the button sits in; overlay must be the object that carries AdsOverlay,
// since the click is delivered there.
void CloseButton(GameObject& parent, GameObject& overlay, const char* handler, const std::string& caption,
                 const Place& p, float fontSize) {
  GameObject& close = Child(parent, "Close", p);
  Fill(close, Color(0.95f, 0.95f, 0.97f, 1), 10);
  auto* b = close.AddComponent<Button>();
  HandlerBinding bind;
  bind.target = Ref<GameObject>(&overlay);
  bind.component = "AdsOverlay";
  bind.handler = handler;
  b->onClick.push_back(bind);
  GameObject& text = Child(close, "Label", Stretch());
  Label(text, caption, fontSize, kInk, true);
}

}  // namespace

// Rounds up so the count reaches 0 only at the end: 2.3 gives 3. The small subtraction stops float
// error from adding a second, so 2.00005 gives 2, and negative input gives 0.
std::string AdsOverlay::CountdownText(float secondsLeft) {
  int s = static_cast<int>(std::ceil(std::max(0.0f, secondsLeft) - 1e-4f));
  return "Reward in " + std::to_string(s) + " s";
}

// An existing canvas is reused. The OnGUI call straight after Build switches off the panels that
// have no ad, as they are all created switched on.
void AdsOverlay::Awake() {
  Canvas* canvas = gameObject().GetComponent<Canvas>();
  if (!canvas) canvas = gameObject().AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  Build();
  OnGUI();
}

void AdsOverlay::Build() {
  GameObject& root = gameObject();

  // Banner: a strip along the edge with a standard 320 x 50 creative scaled up, centred.
  GameObject& banner = Child(root, "Banner", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 84}});
  Fill(banner, kBannerBack);
  GameObject& creative = Child(banner, "Creative", At({0.5f, 0.5f}, {0, 0}, {560, 70}));
  Fill(creative, kCard, 8);
  TestTag(creative, At({0, 0.5f}, {10, 0}, {104, 34}), 17);
  GameObject& line = Child(creative, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-140, 0}});
  Label(line, "Test banner advertisement", 24, Color::White(), true);
  CloseButton(banner, root, "CloseBanner", "X", At({1, 0.5f}, {-14, 0}, {56, 56}), 26);
  banner_ = &banner;

  // Interstitial: covers the screen and takes every touch until closed.
  GameObject& inter = Child(root, "Interstitial", Stretch());
  Fill(inter, kShade);
  GameObject& card = Child(inter, "Card", At({0.5f, 0.5f}, {0, -10}, {820, 480}));
  Fill(card, kCard, 28);
  TestTag(card, At({0.5f, 1}, {0, -28}, {170, 46}), 24);
  GameObject& title = Child(card, "Title", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 60}, {-60, 90}});
  Label(title, "TEST ADVERTISEMENT", 56, Color::White(), true);
  GameObject& body = Child(card, "Body", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -40}, {-80, 90}});
  Label(body, "Full-screen interstitial. This is a test ad: no network, nothing to buy.", 26, Color(1, 1, 1, 0.9f));
  GameObject& foot = Child(card, "Footer", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 26}, {-60, 40}});
  Label(foot, "Tap CLOSE to go back to the game", 22, Color(1, 1, 1, 0.75f));
  CloseButton(inter, root, "CloseAd", "CLOSE  X", At({1, 1}, {-28, -28}, {190, 64}), 26);
  interstitial_ = &inter;

  // Rewarded video: a test "video" with its countdown and progress; closing early forfeits it.
  GameObject& video = Child(root, "RewardedVideo", Stretch());
  Fill(video, Color(0, 0, 0, 0.97f));
  TestTag(video, At({0, 1}, {28, -28}, {170, 46}), 24);
  GameObject& vtitle = Child(video, "Title", At({0.5f, 1}, {0, -36}, {900, 70}));
  Label(vtitle, "TEST REWARDED VIDEO", 46, Color::White(), true);
  GameObject& screen = Child(video, "Screen", At({0.5f, 0.5f}, {0, 10}, {640, 360}));
  Fill(screen, kVideoScreen, 16);
  GameObject& play = Child(screen, "Play", Stretch());
  Label(play, "Test video playing...", 34, Color(1, 1, 1, 0.85f), true);
  GameObject& count = Child(video, "Countdown", At({0.5f, 0}, {0, 110}, {700, 60}));
  // Kept so OnGUI can rewrite the text; the 0 is only a placeholder until a video plays.
  countdown_ = &Label(count, CountdownText(0), 36, kTagYellow, true);
  GameObject& track = Child(video, "Progress", At({0.5f, 0}, {0, 70}, {640, 14}));
  Fill(track, Color(1, 1, 1, 0.2f), 7);
  // Pinned to the track's left edge with zero width and a left pivot, so widening it in OnGUI
  // grows it to the right.
  GameObject& fill = Child(track, "Fill", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  Fill(fill, kTagYellow, 7);
  progressFill_ = fill.GetComponent<RectTransform>();
  // Must equal the track's width set above, or a finished video would leave the bar short or
  // overrunning.
  progressWidth_ = 640;
  CloseButton(video, root, "CloseAd", "CLOSE (no reward)", At({1, 1}, {-28, -28}, {300, 64}), 24);
  video_ = &video;
}

void AdsOverlay::OnGUI() {
  const AdsMediation& ads = AdsMediation::Instance();
  if (GameObject* b = banner_.Get()) {
    // SetActive is called only when the state differs, not on each pass.
    if (b->activeSelf() != ads.bannerShown()) b->SetActive(ads.bannerShown());
    auto* rt = b->GetComponent<RectTransform>();
    float edge = ads.bannerPosition() == BannerPosition::Top ? 1.0f : 0.0f;
    // Anchors and pivot move together: at 1 the strip hangs down from the top edge, at 0 it stands
    // on the bottom one, inside the screen both ways.
    rt->anchorMin.y = rt->anchorMax.y = rt->pivot.y = edge;
  }
  if (GameObject* i = interstitial_.Get(); i && i->activeSelf() != ads.interstitialShown())
    i->SetActive(ads.interstitialShown());
  if (GameObject* v = video_.Get()) {
    if (v->activeSelf() != ads.videoPlaying()) v->SetActive(ads.videoPlaying());
    if (ads.videoPlaying()) {
      if (Text* t = countdown_.Get()) t->text = CountdownText(ads.videoSecondsLeft());
      // The floor avoids dividing by zero when the video length is set to 0. With 3 s in total and
      // 2.25 s left, done is 0.25 and the bar is 160 wide.
      float total = std::max(AdsMediation::settings.rewardedVideoSeconds, 1e-3f);
      float done = std::clamp(1.0f - ads.videoSecondsLeft() / total, 0.0f, 1.0f);
      if (RectTransform* f = progressFill_.Get()) f->sizeDelta.x = progressWidth_ * done;
    }
  }
}

// One handler serves both full-screen panels, because the mediation refuses to start either while
// the other is up. For a video, the requester's callback runs with false inside this call.
void AdsOverlay::CloseAd() { AdsMediation::Instance().Close(); }

void AdsOverlay::CloseBanner() { AdsMediation::Instance().HideBanner(); }

namespace {

// Makes an overlay the first time a scene without one has an ad to show.
class AdsOverlaySystem : public SceneSystem {
 public:
  void LateUpdate() override {
    const AdsMediation& ads = AdsMediation::Instance();
    if (!ads.bannerShown() && !ads.interstitialShown() && !ads.videoPlaying()) return;
    if (overlay_) return;
    // The search includes inactive objects, so an overlay already placed in the scene is adopted
    // instead of a second one being made.
    overlay_ = scene().FindObjectOfType<AdsOverlay>(true);
    if (overlay_) return;
    overlay_ = scene().CreateGameObject("Ads Overlay")->AddComponent<AdsOverlay>();
  }

 private:
  Ref<AdsOverlay> overlay_;
};

// The variable exists for its initialiser, which registers the system at program start without any
// call from elsewhere.
[[maybe_unused]] const bool registered =
    RegisterSceneSystem(eng::SceneStage::AdsOverlay, [] { return std::make_unique<AdsOverlaySystem>(); });

}  // namespace

}  // namespace ads
