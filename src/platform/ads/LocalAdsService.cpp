// The local mediation service: house adverts and a rewarded countdown drawn on a kept canvas.
#include "platform/ads/LocalAdsService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace vk {

/// Ticks the local service once a frame, in real time; lives on the kept advert canvas.
class LocalAdsDriver : public Behaviour {
public:
    LocalAdsService* service = nullptr;  // owned by the world's advert slot, which outlives objects
    void Update() override {
        // Unscaled time keeps loads and countdowns running even when the game sets its time scale
        // to zero.
        if (service) service->Tick(Time::unscaledDeltaTime);
    }
};
VORNEK_REFLECT(LocalAdsDriver);

namespace {

constexpr int kSortingOrder = 30000;  // above every game canvas

// Creates an element under the parent and places it. Equal anchors pin it to one point of the
// parent with an explicit size; anchors at opposite corners with a zero size make it fill the
// parent, as Screen does.
UiRect* Element(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    UiRect* r = UI::CreateElement(name, parent);
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchorOffset = position;
    r->boxSize = size;
    return r;
}

Image* Panel(const std::string& name, Transform* parent, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size, Color c) {
    Image* img = Element(name, parent, aMin, aMax, pos, size)->entity()->AddComponent<Image>();
    img->color = c;
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, const std::string& text, int fontSize,
            TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)->entity()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = Color::white();
    // Text lets presses through, so a caption lying over a button does not take the button's
    // press.
    t->catchesPointer = false;
    return t;
}

// Builds a centred panel with a Button and a caption of the same size on top. The entity is
// returned so that a caller can hide or show the whole button, as the interstitial does with its
// close button.
Entity* MakeButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, const std::string& caption,
                   Color c, std::function<void()> onClick) {
    Image* bg = Panel(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, c);
    Button* b = bg->entity()->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    Label("Caption", bg->entity()->transform(), {0, 0}, size, caption, 28);
    return bg->entity();
}

Entity* Screen(const std::string& name, Transform* parent) {
    Image* back = Panel(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0}, Color{0.03f, 0.04f, 0.06f, 0.94f});
    return back->entity();  // the backdrop takes every press: nothing below is reachable
}

// Formats with a fixed number of decimals: 4.5 with 1 gives "4.5". Countdowns round up before
// calling it, so 0.4 s left reads "1" and not "0".
std::string Digits(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    return buf;
}

struct AdsSlot : WorldService {
    std::unique_ptr<AdsService> impl;
};

}  // namespace

LocalAdsService::LocalAdsService() = default;

LocalAdsService::~LocalAdsService() {
    // The driver and the button handlers on this canvas hold a raw pointer to the service, so the
    // canvas must go with it. TryCurrent covers destruction when no world is current any more.
    if (World::TryCurrent() && root_) World::Current().DestroyAtOnce(root_.get());
}

// Returns the one canvas that holds each advert, building it on first use. It also carries the
// driver that calls Tick, so nothing timed advances until this has run.
Entity* LocalAdsService::Root() {
    if (root_) return root_.get();
    Entity* go = Entity::Create("Adverts");
    go->UseTransform<UiRect>();
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = kSortingOrder;
    CanvasScale* s = go->AddComponent<CanvasScale>();
    s->designResolution = {1280.f, 720.f};
    s->widthHeightBalance = 0.5f;
    go->AddComponent<LocalAdsDriver>()->service = this;
    // Without this a scene change would take away the canvas, and with it an open advert and the
    // ticking.
    World::Current().KeepAcrossScenes(go);
    root_ = go;
    return go;
}

void LocalAdsService::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    appKey_ = appKey;
    units_ = adUnits;
    Root();
    Log::Info("ADS: local mediation service started with " + std::to_string(adUnits.size()) + " advert units");
}

void LocalAdsService::ValidateIntegration() {
    if (appKey_.empty())
        Log::Info("ADS: integration check: no application key set; set mediationAppKey on the AdsManager");
    else
        Log::Info("ADS: integration check passed (local house adverts)");
}

// ---- banner ------------------------------------------------------------------------------------

void LocalAdsService::LoadBanner(BannerPosition position) {
    // The position is read when DisplayBanner builds the strip. There is nothing to wait for with
    // a house banner, so the loaded notification arrives before this call returns.
    bannerPosition_ = position;
    bannerLoaded_ = true;
    Notify(listener_.bannerLoaded);
}

void LocalAdsService::DisplayBanner() {
    if (!bannerLoaded_) return;
    if (!banner_) {
        HouseAdvert ad = NextHouseAdvert();
        // The anchor sits on the top edge (1) or bottom edge (0), and the offset of 30, half the
        // strip's height of 60, points inward: -30 from the top, +30 from the bottom.
        float y = bannerPosition_ == BannerPosition::Top ? 1.f : 0.f;
        Image* strip = Panel("Banner", Root()->transform(), {0.5f, y}, {0.5f, y}, {0, y > 0 ? -30.f : 30.f},
                             {728, 60}, Color{0.1f, 0.12f, 0.16f, 0.95f});
        Label("Text", strip->entity()->transform(), {0, 0}, {700, 56},
              "Advert  -  " + (ad.name.empty() ? std::string("More games") : ad.name), 24);
        banner_ = strip->entity();
    }
    banner_->SetActive(true);
    // Traces only the change from hidden to shown, so repeated calls while the banner is up count
    // as one showing.
    if (!bannerShown_) World::Current().Trace("ad_shown", Value::Object({{"placement", "banner"}, {"kind", "banner"}}));
    bannerShown_ = true;
}

// Keeps the strip, so the next DisplayBanner brings back the same advert without building it
// again.
void LocalAdsService::HideBanner() {
    bannerShown_ = false;
    if (banner_) banner_->SetActive(false);
}

void LocalAdsService::DestroyBanner() {
    HideBanner();
    if (banner_) World::Current().Destroy(banner_.get());
    banner_ = nullptr;
    // After this DisplayBanner does nothing until LoadBanner is called again.
    bannerLoaded_ = false;
}

bool LocalAdsService::IsBannerShown() const { return bannerShown_; }

// ---- interstitials ----------------------------------------------------------------------------

void LocalAdsService::LoadInterstitial() {
    // A request is ignored while an advert is loading, ready or on screen, so calling this
    // repeatedly neither restarts the wait nor discards a loaded advert.
    if (interstitial_ == Slot::Loading || interstitial_ == Slot::Ready || interstitial_ == Slot::Showing) return;
    interstitial_ = Slot::Loading;
    interstitialLoadLeft_ = settings.loadSeconds;
    // The countdown just set runs in Tick, which needs the driver on the canvas; without it the
    // load would never finish if Init had not been called.
    Root();
}

void LocalAdsService::ShowInterstitial(const std::string& placement) {
    if (interstitial_ != Slot::Ready) return;
    if (settings.failShows) {
        // A failed show uses up the loaded advert. The slot is emptied before the notification so
        // that the handler can call LoadInterstitial at once.
        interstitial_ = Slot::Empty;
        Log::Info("ADS: interstitial could not be shown (" + placement + ")");
        Notify(listener_.interstitialShowFailed);
        return;
    }
    // The state changes and the screen is built before the listeners hear of it, so a handler that
    // asks IsInterstitialShowing gets true.
    interstitial_ = Slot::Showing;
    ++shown_;
    BuildInterstitialScreen(NextHouseAdvert());
    World::Current().Trace("ad_shown", Value::Object({{"placement", placement}, {"kind", "interstitial"}}));
    Log::Info("ADS: interstitial shown at " + placement);
    Notify(listener_.interstitialOpened);
    Notify(listener_.interstitialShowSucceeded);
}

void LocalAdsService::CloseInterstitial() {
    // This guard makes a second close harmless: the screen is destroyed and the closed
    // notification sent once per showing.
    if (interstitial_ != Slot::Showing) return;
    // Emptied ahead of the notification, so a closed handler may start the next load right away;
    // LoadInterstitial would ignore it while the slot was still Showing.
    interstitial_ = Slot::Empty;
    if (interstitialScreen_) World::Current().Destroy(interstitialScreen_.get());
    interstitialScreen_ = nullptr;
    Notify(listener_.interstitialClosed);
}

void LocalAdsService::BuildInterstitialScreen(const HouseAdvert& ad) {
    Entity* screen = Screen("HouseAdvert", Root()->transform());
    Transform* t = screen->transform();
    Label("Kind", t, {-525, 320}, {200, 40}, "Advert", 22, TextAnchor::MiddleLeft);
    Image* pic = Panel("Picture", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {720, 405}, Color{0.2f, 0.22f, 0.26f, 1});
    if (ad.picture) {
        pic->sprite = ad.picture;
        // The panel's grey would tint the picture, so it is replaced by white.
        pic->color = Color::white();
        pic->preserveAspect = true;
    }
    Label("Name", t, {0, -170}, {900, 56}, ad.name.empty() ? std::string("More games") : ad.name, 44);
    float rating = std::clamp(ad.rating, 0.f, 5.f);
    Panel("Stars", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {-60, -225}, {250, 26}, Color{0.3f, 0.3f, 0.32f, 1});
    Image* fill = Panel("StarsFill", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {-60, -225}, {250, 26}, Color{1.f, 0.78f, 0.15f, 1});
    fill->type = Image::Type::Filled;
    fill->fillShape = Image::FillShape::Horizontal;
    // The gold bar lies exactly over the grey one and is cut to the rating's share: 4.5 out of 5
    // fills 0.9 of the width.
    fill->fillFraction = rating / 5.f;
    Label("Rating", t, {120, -225}, {120, 30}, Digits(rating, 1) + " / 5", 24, TextAnchor::MiddleLeft);
    // The handler runs long after this call, when the advert passed by reference is gone, so it
    // keeps its own copy of the link.
    std::string link = ad.link;
    MakeButton("Install", t, {0, -290}, {260, 60}, "Install", Color{0.15f, 0.55f, 0.25f, 1}, [link] {
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // It is case-sensitive.
        if (link.rfind("https://", 0) == 0) Application::OpenURL(link);
        else if (!link.empty()) Log::Info("ADS: not opening the advert's store address (only https addresses open)");
    });
    // The countdown and the close button share one spot, and just one of them is active at a time.
    // With closableSeconds at 5 the viewer sees 5 down to 1, then the X; with 0 the X is there
    // from the start.
    closeCountdown_ = Label("CloseIn", t, {590, 320}, {60, 60}, Digits(std::ceil(settings.closableSeconds), 0), 28);
    closeButton_ = MakeButton("Close", t, {590, 320}, {64, 64}, "X", Color{0.35f, 0.35f, 0.38f, 1},
                              [this] { CloseInterstitial(); });
    closableLeft_ = settings.closableSeconds;
    closeButton_->SetActive(closableLeft_ <= 0.f);
    closeCountdown_->entity()->SetActive(closableLeft_ > 0.f);
    interstitialScreen_ = screen;
}

// ---- rewarded videos --------------------------------------------------------------------------

bool LocalAdsService::IsRewardedVideoAvailable() const {
    // No new video can start while one is on screen, including during the reward handlers, because
    // PayReward runs before the screen is cleared.
    return settings.rewardedAvailable && rewardedCooldown_ <= 0.f && !videoScreen_;
}

void LocalAdsService::ShowRewardedVideo(const std::string& placement) {
    if (!IsRewardedVideoAvailable()) {
        Notify(listener_.rewardedShowFailed);
        return;
    }
    // A negative length counts as zero; Tick then pays and closes on its next run.
    videoLeft_ = std::max(settings.videoSeconds, 0.f);
    BuildVideoScreen();
    World::Current().Trace("ad_shown", Value::Object({{"placement", placement}, {"kind", "rewarded"}}));
    Log::Info("ADS: rewarded video showing (" + placement + ")");
    Notify(listener_.rewardedOpened);
    Notify(listener_.rewardedStarted);
    if (listener_.rewardedAvailabilityChanged) listener_.rewardedAvailabilityChanged(false);
    // Closes the video within this same call, after the opening notifications. PayReward is not
    // reached, so no reward is given.
    if (settings.skipVideos) CloseRewardedVideo();
}

void LocalAdsService::BuildVideoScreen() {
    Entity* screen = Screen("RewardedVideo", Root()->transform());
    Transform* t = screen->transform();
    Label("Title", t, {0, 200}, {900, 60}, "Rewarded video", 44);
    Label("Hint", t, {0, 140}, {900, 40}, "Watch to the end to earn your reward", 24);
    videoCountdown_ = Label("Countdown", t, {0, 10}, {300, 140}, Digits(std::ceil(videoLeft_), 0), 64);
    Panel("Bar", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {600, 24}, Color{0.3f, 0.3f, 0.32f, 1});
    videoBar_ = Panel("BarFill", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {600, 24}, Color{0.2f, 0.7f, 1.f, 1});
    videoBar_->type = Image::Type::Filled;
    videoBar_->fillShape = Image::FillShape::Horizontal;
    videoBar_->fillFraction = 0.f;
    MakeButton("Close", t, {590, 320}, {64, 64}, "X", Color{0.35f, 0.35f, 0.38f, 1}, [this] { CloseRewardedVideo(); });
    videoScreen_ = screen;
}

// Shared end of the video for the X button, skipVideos and Tick. It never pays: Tick calls
// PayReward first when the video has run out, so closing early simply forfeits the reward.
void LocalAdsService::CloseRewardedVideo() {
    if (!videoScreen_) return;
    World::Current().Destroy(videoScreen_.get());
    videoScreen_ = nullptr;
    if (videoLeft_ > 0.f) Log::Info("ADS: rewarded video closed before its end: no reward");
    videoLeft_ = 0.f;
    // The wait before the next video is set before the notifications, so with a positive
    // loadSeconds a handler already finds rewarded videos unavailable.
    rewardedCooldown_ = settings.loadSeconds;
    Notify(listener_.rewardedEnded);
    Notify(listener_.rewardedClosed);
}

int LocalAdsService::AddRewardedHandler(std::function<void()> handler) {
    // Ids start after the counter's initial value and are not reused, so an old id cannot remove a
    // later handler.
    rewardedHandlers_.push_back({++nextHandlerId_, std::move(handler)});
    return nextHandlerId_;
}

void LocalAdsService::RemoveRewardedHandler(int id) {
    // Only empties the entry. PayReward erases emptied entries after its loop, and until then
    // rewardedHandlerCount leaves them out.
    for (auto& h : rewardedHandlers_)
        if (h.first == id) h.second = nullptr;
}

int LocalAdsService::rewardedHandlerCount() const {
    return int(std::count_if(rewardedHandlers_.begin(), rewardedHandlers_.end(), [](auto& h) { return bool(h.second); }));
}

void LocalAdsService::PayReward() {
    // A copy: a handler removes itself (or adds another) while it runs.
    auto now = rewardedHandlers_;
    // Walks the copy, so a handler added during the payout waits for the next reward, and one
    // removed by an earlier handler still runs this time.
    for (auto& h : now)
        if (h.second) h.second();
    std::erase_if(rewardedHandlers_, [](auto& h) { return !h.second; });
}

// ---- time -------------------------------------------------------------------------------------

void LocalAdsService::Tick(float dt) {
    if (interstitial_ == Slot::Loading) {
        interstitialLoadLeft_ -= dt;
        if (interstitialLoadLeft_ <= 0.f) {
            // The fill setting is read when the wait ends, not when the load was requested. On
            // failure the slot is empty again before the listener is told, so it may retry from
            // the handler.
            if (settings.interstitialFill) {
                interstitial_ = Slot::Ready;
                Notify(listener_.interstitialReady);
            } else {
                interstitial_ = Slot::Empty;
                Notify(listener_.interstitialLoadFailed);
            }
        }
    }
    if (interstitial_ == Slot::Showing && closableLeft_ > 0.f) {
        closableLeft_ -= dt;
        // Clamped at zero because the last frame usually overshoots; rounding up shows 3 while 2.3
        // s remain.
        if (closeCountdown_) closeCountdown_->text = Digits(std::ceil(std::max(closableLeft_, 0.f)), 0);
        if (closableLeft_ <= 0.f) {
            if (closeButton_) closeButton_->SetActive(true);
            if (closeCountdown_) closeCountdown_->entity()->SetActive(false);
        }
    }
    if (rewardedCooldown_ > 0.f) {
        rewardedCooldown_ -= dt;
        // Listeners hear of availability once, on the frame the wait crosses zero, and not at all
        // if rewarded videos are switched off in the settings.
        if (rewardedCooldown_ <= 0.f && listener_.rewardedAvailabilityChanged && settings.rewardedAvailable)
            listener_.rewardedAvailabilityChanged(true);
    }
    if (videoScreen_ && videoLeft_ > 0.f) {
        videoLeft_ -= dt;
        if (videoCountdown_) videoCountdown_->text = Digits(std::ceil(std::max(videoLeft_, 0.f)), 0);
        // The bar shows the share already watched: with 30 s in total and 12 s left, 1 - 12/30 =
        // 0.6. The length is tested first to avoid dividing by zero.
        if (videoBar_) videoBar_->fillFraction = settings.videoSeconds > 0 ? 1.f - videoLeft_ / settings.videoSeconds : 1.f;
        if (videoLeft_ <= 0.f) {
            // Set to exactly zero so that CloseRewardedVideo does not log an early close. The
            // reward is paid before the closing notifications go out.
            videoLeft_ = 0.f;
            PayReward();
            CloseRewardedVideo();
        }
    } else if (videoScreen_ && settings.videoSeconds <= 0.f) {
        // A zero-length video never enters the branch above, since its time left starts at 0; it
        // is paid and closed here instead.
        PayReward();
        CloseRewardedVideo();
    }
}

HouseAdvert LocalAdsService::NextHouseAdvert() {
    // With no source set, the default advert has an empty name and no picture, which the screens
    // show as "More games" on a plain panel.
    if (houseSource_) return houseSource_();
    return {};
}

// ---- the world's slot -------------------------------------------------------------------------

AdsService& Ads::Get() {
    auto& slot = World::Current().ServiceOf<AdsSlot>();
    // Created on first request and kept in the world's slot, so each world has its own service and
    // adverts.
    if (!slot.impl) slot.impl = std::make_unique<LocalAdsService>();
    return *slot.impl;
}

AdsService& Ads::Install(std::unique_ptr<AdsService> service) {
    auto& slot = World::Current().ServiceOf<AdsSlot>();
    // The previous service is destroyed here, and a local one takes its canvas with it. References
    // from an earlier Get are no longer valid.
    slot.impl = std::move(service);
    return *slot.impl;
}

}  // namespace vk
