// TestAdNetwork: the shared state behind the advert handles, loads in game time, showing, and event delivery.
//
// Sections:
//   Core         the state every handle and control works on, under one mutex
//   Handles      the banner, interstitial and rewarded objects handed to the game
//   Network      the AdNetwork calls and the stand-in's controls
#include "platform/sdk/test_ad_network.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "platform/core/log.h"
#include "platform/sdk/event_thread.h"

namespace engine::sdk {

// ---------------------------------------------------------------------------------------------
// Core
// ---------------------------------------------------------------------------------------------

// Lifetimes: the network owns the core; handles and queued events hold it weakly, so a handle
// kept after its network is gone does nothing. Queued events hold their handle strongly, so an
// event already raised still reaches its subscribers after the game has dropped the handle.
// Handles never lock the core from their destructors (one may die on any thread, under any
// lock); records of dropped handles are swept in tick().
struct TestAdNetwork::Core : std::enable_shared_from_this<Core> {
    // One advert's record. It stays in ads after destroy(), marked destroyed, until its handle has
    // gone and tick() sweeps it.
    struct Ad {
        AdFormat format = AdFormat::banner;
        std::string unit_id;
        // Points at the concrete TestBanner, TestInterstitial or TestRewarded with its type
        // erased. raise() must cast back to that same class, since a cast from void to another
        // type would be undefined.
        std::weak_ptr<void> handle;
        AdSize size;
        AdPosition position = AdPosition::bottom;
        bool loading = false;
        float load_left = 0.0f;
        bool loaded = false;
        bool visible = false;
        bool destroyed = false;
    };

    mutable std::mutex mutex;
    AdNetworkSettings settings;
    std::uint64_t rng = 1;
    std::map<std::uint64_t, Ad> ads; // by id, which is creation order
    std::uint64_t next_id = 1;
    std::vector<AdRequestRecord> requests;
    std::map<AdFormat, int> loads_to_fail; // asked for by fail_next_loads
    std::map<AdFormat, bool> show_to_fail; // asked for by fail_next_show
    std::optional<bool> consent;
    std::optional<std::string> app_id;
    std::function<void(InitializationStatus)> init_done;
    std::optional<TestAdvert> showing;
    // Set and cleared together with showing. It keeps the record from being swept while the advert
    // is on show.
    std::uint64_t showing_id = 0;
    std::vector<std::function<void()>> outbox; // main-thread mode: raised, delivered by tick()
    EventThread event_thread;

    explicit Core(AdNetworkSettings s) : settings(std::move(s)), rng(settings.seed ? settings.seed : 1) {
#if defined(__EMSCRIPTEN__)
        settings.events_on_other_thread = false; // no threads in a browser: tick() delivers them
#endif
    }

    float draw() {
        // splitmix64: a fill decision per load, reproducible from the settings' seed
        std::uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1): the
        // largest is 16777215 / 16777216. A fill rate of 1 therefore accepts each draw and a rate
        // of 0 accepts none.
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }

    Ad* find(std::uint64_t id) {
        auto it = ads.find(id);
        return it == ads.end() ? nullptr : &it->second;
    }

    // Under the lock. The event reaches the handle's subscribers unless the advert is destroyed
    // by the time it is delivered.
    template <class Handle, class Fire> void raise(std::uint64_t id, Fire fire) {
        // The lookup and the strong handle are taken now, while the check for destruction waits
        // until delivery. That check locks the mutex, so it could not be made here, where the
        // mutex is already held.
        Ad* ad = find(id);
        if (!ad) return;
        auto handle = std::static_pointer_cast<Handle>(ad->handle.lock());
        // With the handle gone there are no subscribers left to tell, so nothing is queued.
        if (!handle) return;
        std::weak_ptr<Core> self = weak_from_this();
        post([self, id, handle, fire] {
            // The core is let go before the handlers run, so the network can be dropped (and its
            // thread joined) on the main thread while one is running.
            if (auto core = self.lock(); !core || !core->alive(id)) return;
            // Runs with no lock held, so a subscriber may load, show or destroy adverts from
            // inside its handler.
            fire(*handle);
        });
    }

    void post(std::function<void()> call) {
        // The mode is read when the event is raised: after a change of settings, events already in
        // the outbox are still delivered by tick(), and new ones go the new way.
        if (settings.events_on_other_thread)
            event_thread.post(std::move(call));
        else
            outbox.push_back(std::move(call));
    }

    // Called from queued events, which hold their handle and so keep the record from being swept.
    // For them a false answer means that destroy() was called after the event was raised.
    bool alive(std::uint64_t id) const {
        std::lock_guard lock(mutex);
        auto it = ads.find(id);
        return it != ads.end() && !it->second.destroyed;
    }

    // Stores the handle weakly, so the caller must keep its own shared_ptr until the id is
    // attached, or the next tick() may sweep the record.
    std::uint64_t add(AdFormat format, std::string unit_id, std::shared_ptr<void> handle) {
        std::lock_guard lock(mutex);
        const std::uint64_t id = next_id++;
        Ad& ad = ads[id];
        ad.format = format;
        ad.unit_id = std::move(unit_id);
        ad.handle = handle;
        return id;
    }

    void load(std::uint64_t id, const AdRequest& request) {
        std::lock_guard lock(mutex);
        Ad* ad = find(id);
        if (!ad || ad->destroyed) return;
        // Recorded at once, whether or not the load later succeeds, and once more for each
        // restart.
        requests.push_back({ad->format, ad->unit_id, request.extras()});
        // A second load while one runs starts it again, as a fresh request would.
        ad->loading = true;
        ad->loaded = false;
        // Taken from the settings of this moment, so a later set_settings() does not change a load
        // already running. Even a delay of 0 ends in a tick(), not inside load().
        ad->load_left = settings.load_delay;
    }

    bool is_loaded(std::uint64_t id) const {
        std::lock_guard lock(mutex);
        auto it = ads.find(id);
        return it != ads.end() && it->second.loaded && !it->second.destroyed;
    }

    void destroy(std::uint64_t id) {
        std::lock_guard lock(mutex);
        Ad* ad = find(id);
        if (!ad) return;
        // The record is kept rather than erased, so events already queued find it destroyed and
        // are dropped, and later loads and shows through the handle do nothing.
        ad->destroyed = true;
        ad->loading = false;
        ad->loaded = false;
        ad->visible = false;
    }

    void set_visible(std::uint64_t id, bool visible) {
        std::lock_guard lock(mutex);
        Ad* ad = find(id);
        if (!ad || ad->destroyed) return;
        // A request to show is not remembered: before the load has ended the banner stays hidden,
        // and finish_load() then makes it visible itself.
        ad->visible = visible && ad->loaded;
    }

    void finish_load(std::uint64_t id, Ad& ad);
    void show(std::uint64_t id);
    void deliver_outbox();
};

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

namespace {

using Core = TestAdNetwork::Core;

// Forwards each call to the core under its id and keeps no advert state of its own. The core is
// held weakly, so a banner does not keep the network alive, and its calls do nothing once the
// network has gone.
class TestBanner : public BannerView {
public:
    TestBanner(std::weak_ptr<Core> core, AdSize size, AdPosition position)
        : core_(std::move(core)), size_(size), position_(position) {}
    // Called once the core has given out the id, before the game receives the handle. Until then
    // the id is 0, which matches no record.
    void attach(std::uint64_t id) { id_ = id; }
    void load(const AdRequest& request) override {
        if (auto c = core_.lock()) c->load(id_, request);
    }
    void show() override {
        if (auto c = core_.lock()) c->set_visible(id_, true);
    }
    void hide() override {
        if (auto c = core_.lock()) c->set_visible(id_, false);
    }
    void destroy() override {
        if (auto c = core_.lock()) c->destroy(id_);
    }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    std::weak_ptr<Core> core_;
    std::uint64_t id_ = 0;
    AdSize size_;
    AdPosition position_;
};

// Works like TestBanner, but show() goes through Core::show(), which allows one full-screen advert
// at a time.
class TestInterstitial : public InterstitialAd {
public:
    explicit TestInterstitial(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void attach(std::uint64_t id) { id_ = id; }
    void load(const AdRequest& request) override {
        if (auto c = core_.lock()) c->load(id_, request);
    }
    bool is_loaded() const override {
        // With the network gone the answer is false, as for an advert that is not loaded.
        auto c = core_.lock();
        return c && c->is_loaded(id_);
    }
    void show() override {
        if (auto c = core_.lock()) c->show(id_);
    }
    void destroy() override {
        if (auto c = core_.lock()) c->destroy(id_);
    }

private:
    std::weak_ptr<Core> core_;
    std::uint64_t id_ = 0;
};

// Like TestInterstitial but without a destroy() of its own: letting go of the last handle ends it,
// and the next tick() removes its record unless the advert is on show.
class TestRewarded : public RewardedAd {
public:
    explicit TestRewarded(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void attach(std::uint64_t id) { id_ = id; }
    void load(const AdRequest& request) override {
        if (auto c = core_.lock()) c->load(id_, request);
    }
    bool is_loaded() const override {
        auto c = core_.lock();
        return c && c->is_loaded(id_);
    }
    void show() override {
        if (auto c = core_.lock()) c->show(id_);
    }

private:
    std::weak_ptr<Core> core_;
    std::uint64_t id_ = 0;
};

} // namespace

void TestAdNetwork::Core::finish_load(std::uint64_t id, Ad& ad) {
    ad.loading = false;
    std::string failure;
    int& asked_to_fail = loads_to_fail[ad.format];
    if (auto it = settings.forced_load_failures.find(ad.format); it != settings.forced_load_failures.end())
        failure = it->second;
    else if (asked_to_fail > 0) {
        --asked_to_fail;
        failure = settings.no_fill_message;
    } else if (!(draw() < settings.fill_rate))
        failure = settings.no_fill_message;

    ad.loaded = failure.empty();
    if (ad.format == AdFormat::banner) ad.visible = ad.loaded;
    switch (ad.format) {
    case AdFormat::banner:
        if (failure.empty())
            raise<TestBanner>(id, [](BannerView& b) { b.on_loaded(); });
        else
            raise<TestBanner>(id, [failure](BannerView& b) { b.on_failed_to_load(failure); });
        break;
    case AdFormat::interstitial:
        if (failure.empty())
            raise<TestInterstitial>(id, [](InterstitialAd& a) { a.on_loaded(); });
        else
            raise<TestInterstitial>(id, [failure](InterstitialAd& a) { a.on_failed_to_load(failure); });
        break;
    case AdFormat::rewarded:
        if (failure.empty())
            raise<TestRewarded>(id, [](RewardedAd& a) { a.on_loaded(); });
        else
            raise<TestRewarded>(id, [failure](RewardedAd& a) { a.on_failed_to_load(failure); });
        break;
    }
}

void TestAdNetwork::Core::show(std::uint64_t id) {
    std::lock_guard lock(mutex);
    Ad* ad = find(id);
    if (!ad || ad->destroyed || ad->format == AdFormat::banner) return;
    const bool rewarded = ad->format == AdFormat::rewarded;
    // An interstitial that was never loaded is not shown and says nothing (nothing happens); a
    // loaded one that fails to show raises its event, as a rewarded advert always does.
    auto fail = [&](std::string message) {
        if (rewarded) {
            raise<TestRewarded>(id, [message](RewardedAd& a) { a.on_failed_to_show(message); });
            return;
        }
        log::warning("AdNetwork: interstitial not shown: " + message);
    };
    auto fail_loaded = [&](std::string message) {
        fail(message);
        if (!rewarded)
            raise<TestInterstitial>(id, [message](InterstitialAd& a) { a.on_failed_to_show(message); });
    };
    if (!ad->loaded) return fail("Ad is not ready to be shown.");
    if (showing) return fail("Another ad is being shown.");
    ad->loaded = false; // an advert is seen once
    if (!settings.forced_show_failure.empty()) return fail_loaded(settings.forced_show_failure);
    if (std::exchange(show_to_fail[ad->format], false)) return fail_loaded("The ad could not be shown.");

    showing = TestAdvert{ad->format, ad->unit_id, settings.countdown, false};
    showing_id = id;
    log::info(std::string("AdNetwork: ") + TestAdvert::kTitle + " shown (" + to_string(ad->format) + ")");
    if (rewarded)
        raise<TestRewarded>(id, [](RewardedAd& a) { a.on_opening(); });
    else
        raise<TestInterstitial>(id, [](InterstitialAd& a) { a.on_opening(); });
}

void TestAdNetwork::Core::deliver_outbox() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(mutex);
        // Swapped out whole, so events that the handlers raise go into the now empty outbox and
        // wait for the next tick(). The loop below thus runs over a list that cannot change, and a
        // handler that reloads or shows again cannot keep one tick going for ever.
        calls.swap(outbox);
    }
    // Outside the lock: handlers call back into the network (the game re-requests on close).
    for (auto& call : calls)
        call();
}

// ---------------------------------------------------------------------------------------------
// Network
// ---------------------------------------------------------------------------------------------

TestAdNetwork::TestAdNetwork(AdNetworkSettings settings)
    : core_(std::make_shared<Core>(std::move(settings))) {}

// Stopped here rather than with the core: a handler busy on the event thread may briefly hold
// the core, and the thread can only be joined from outside it.
TestAdNetwork::~TestAdNetwork() {
    core_->event_thread.stop();
}

std::shared_ptr<TestAdNetwork> TestAdNetwork::current() {
    std::shared_ptr<AdNetwork> network = ad_network();
    // Asked every frame: the stand-in itself is told by its type alone, without the cast's search.
    if (const AdNetwork* raw = network.get(); raw && typeid(*raw) == typeid(TestAdNetwork))
        return std::static_pointer_cast<TestAdNetwork>(std::move(network));
    // Reached by a null network, another kind of network, or a class derived from this one; the
    // last is still found, the others give null.
    return std::dynamic_pointer_cast<TestAdNetwork>(std::move(network));
}

// Calling it again replaces the stored id and answers again. on_done is queued like an advert
// event, so it does not run inside this call; it is tied to no advert, so no check for destruction
// applies to it.
void TestAdNetwork::initialize(std::string app_id, std::function<void(InitializationStatus)> on_done) {
    std::lock_guard lock(core_->mutex);
    if (app_id.empty()) log::warning("AdNetwork: initialised without an application id");
    core_->app_id = app_id;
    // An empty id still gets an answer, with the flag false and a message saying why.
    InitializationStatus status{!app_id.empty(), app_id, app_id.empty() ? "missing application id" : ""};
    if (!on_done) return;
    core_->post([on_done = std::move(on_done), status] { on_done(status); });
}

void TestAdNetwork::set_mediation_consent(bool granted) {
    std::lock_guard lock(core_->mutex);
    core_->consent = granted;
}

std::shared_ptr<BannerView> TestAdNetwork::create_banner(std::string unit_id, AdSize size,
                                                         AdPosition position) {
    // The handle comes first because the core needs it for the record, and the id comes back from
    // add(), hence the separate attach().
    auto banner = std::make_shared<TestBanner>(core_, size, position);
    const std::uint64_t id = core_->add(AdFormat::banner, std::move(unit_id), banner);
    banner->attach(id);
    std::lock_guard lock(core_->mutex);
    // The local banner keeps the handle alive, so the record cannot have been swept between the
    // two locks and the index finds it rather than inserting a new one.
    core_->ads[id].size = size;
    core_->ads[id].position = position;
    return banner;
}

std::shared_ptr<InterstitialAd> TestAdNetwork::create_interstitial(std::string unit_id) {
    auto ad = std::make_shared<TestInterstitial>(core_);
    // The local pointer holds the handle while add() keeps its weak reference.
    ad->attach(core_->add(AdFormat::interstitial, std::move(unit_id), ad));
    return ad;
}

std::shared_ptr<RewardedAd> TestAdNetwork::create_rewarded(std::string unit_id) {
    auto ad = std::make_shared<TestRewarded>(core_);
    ad->attach(core_->add(AdFormat::rewarded, std::move(unit_id), ad));
    return ad;
}

// Under one lock it sweeps dropped handles, advances loads in creation order, then runs the
// countdown; after that it delivers. In the main-thread mode, events raised here reach their
// handlers before this same call returns.
void TestAdNetwork::tick(float dt) {
    {
        std::lock_guard lock(core_->mutex);
        Core& c = *core_;
        for (auto it = c.ads.begin(); it != c.ads.end();) {
            Core::Ad& ad = it->second;
            // A dropped handle cancels its load; a shown advert outlives its handle until closed.
            if (ad.handle.expired() && it->first != c.showing_id) {
                // erase() returns the next record, so the increment at the end of the loop must be
                // skipped.
                it = c.ads.erase(it);
                continue;
            }
            if (ad.loading) {
                // With a delay of 0.5 and ticks of 0.2, about 0.3 and then 0.1 are left, and the
                // third tick goes below zero and ends the load.
                ad.load_left -= dt;
                if (ad.load_left <= 0.0f) c.finish_load(it->first, ad);
            }
            ++it;
        }
        // A countdown already at 0 is left alone, so the end is handled once. From 5 with ticks of
        // 2 it goes to 3, 1 and then -1, which is set to 0, and the reward is raised on that third
        // tick.
        if (c.showing && c.showing->countdown > 0.0f) {
            c.showing->countdown -= dt;
            if (c.showing->countdown <= 0.0f) {
                c.showing->countdown = 0.0f;
                if (c.showing->format == AdFormat::rewarded && !c.showing->reward_earned) {
                    c.showing->reward_earned = true;
                    // Copied here, so the handler gets the reward as it stood when it was earned,
                    // even if the settings change before delivery.
                    const Reward reward = c.settings.reward;
                    c.raise<TestRewarded>(c.showing_id,
                                          [reward](RewardedAd& a) { a.on_earned_reward(reward); });
                }
            }
        }
    }
    // Must stay outside the block above, because deliver_outbox() takes the same mutex.
    core_->deliver_outbox();
}

bool TestAdNetwork::earn() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (!c.showing || c.showing->format != AdFormat::rewarded) return false;
    // Makes can_close() true and keeps tick() from running the countdown out and paying a second
    // time.
    c.showing->countdown = 0.0f;
    // A repeated call still returns true, but raises nothing.
    if (c.showing->reward_earned) return true;
    c.showing->reward_earned = true;
    const Reward reward = c.settings.reward;
    c.raise<TestRewarded>(c.showing_id, [reward](RewardedAd& a) { a.on_earned_reward(reward); });
    return true;
}

// Does not look at the countdown: closing a rewarded advert before it runs out, without earn(),
// brings on_closed() and no reward.
bool TestAdNetwork::close() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (!c.showing) return false;
    const AdFormat format = c.showing->format;
    const std::uint64_t id = c.showing_id;
    // Cleared before the event is raised, so a handler of on_closed() can show the next advert at
    // once. The id is copied first because raise() still needs it.
    c.showing.reset();
    c.showing_id = 0;
    if (format == AdFormat::rewarded)
        c.raise<TestRewarded>(id, [](RewardedAd& a) { a.on_closed(); });
    else
        c.raise<TestInterstitial>(id, [](InterstitialAd& a) { a.on_closed(); });
    return true;
}

void TestAdNetwork::click() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (c.showing) {
        // A tap on a rewarded advert raises nothing, and it does not fall through to a banner
        // while a full-screen advert is on show.
        if (c.showing->format == AdFormat::interstitial)
            c.raise<TestInterstitial>(c.showing_id, [](InterstitialAd& a) { a.on_leaving_application(); });
        return;
    }
    // Takes the first visible banner in creation order and leaves the others alone.
    for (auto& [id, ad] : c.ads) {
        if (ad.format != AdFormat::banner || !ad.visible) continue;
        // One queued call carries all three events, so no other event comes between them, and
        // destruction is checked once, before the first.
        c.raise<TestBanner>(id, [](BannerView& b) {
            b.on_opening();
            b.on_leaving_application();
            b.on_closed();
        });
        return;
    }
}

void TestAdNetwork::wait_for_events() {
    // The core's mutex is deliberately not held: the events being waited for take it themselves,
    // and holding it would deadlock.
    core_->event_thread.wait_idle();
}

void TestAdNetwork::fail_next_loads(AdFormat format, int count) {
    std::lock_guard lock(core_->mutex);
    core_->loads_to_fail[format] = std::max(count, 0);
}

void TestAdNetwork::fail_next_show(AdFormat format) {
    std::lock_guard lock(core_->mutex);
    if (format != AdFormat::banner) core_->show_to_fail[format] = true;
}

std::optional<TestAdvert> TestAdNetwork::showing() const {
    // This and the readers below return copies made under the lock, so the caller can use them
    // while other threads go on changing the core.
    std::lock_guard lock(core_->mutex);
    return core_->showing;
}

std::vector<BannerState> TestAdNetwork::banners() const {
    std::lock_guard lock(core_->mutex);
    std::vector<BannerState> out;
    // In creation order, with banners that are hidden or not yet loaded included; the caller must
    // look at visible before drawing one.
    for (const auto& [id, ad] : core_->ads)
        if (ad.format == AdFormat::banner && !ad.destroyed)
            out.push_back({ad.unit_id, ad.size, ad.position, ad.loaded, ad.visible});
    return out;
}

std::vector<AdRequestRecord> TestAdNetwork::requests() const {
    std::lock_guard lock(core_->mutex);
    return core_->requests;
}

std::optional<bool> TestAdNetwork::mediation_consent() const {
    std::lock_guard lock(core_->mutex);
    return core_->consent;
}

std::optional<std::string> TestAdNetwork::initialized_app_id() const {
    std::lock_guard lock(core_->mutex);
    return core_->app_id;
}

AdNetworkSettings TestAdNetwork::settings() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

void TestAdNetwork::set_settings(AdNetworkSettings settings) {
    std::lock_guard lock(core_->mutex);
    // The generator goes on from where it was, so a new seed does not restart the draws. The fill
    // rate and forced load failures are read when a load ends, so they also apply to loads already
    // running.
    core_->settings = std::move(settings);
}

} // namespace engine::sdk
