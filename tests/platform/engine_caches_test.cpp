// What the engine keeps between calls to be quick (cast tables, type lists, tick lists, world
// poses, shared delegate lists, the bounded audio record) answers exactly as a fresh look would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/delegate.h"
#include "platform/world.h"

using namespace engine;

namespace {

// An interface a component carries beside Component: its pointer sits at another address.
struct Scored {
    // The virtual destructor makes the type polymorphic, which a dynamic_cast to or from it needs.
    virtual ~Scored() = default;
    int score = 7;
};

// Base and Derived add no members. They give the lookups a component that must be found under its
// parent type as well as its own.
class Base : public Component {};
class Derived : public Base {};
// Put first among the bases of WithInterface, its 24 bytes of data push Component and Scored away
// from the start of the object. A lookup that reused one address for another base would then
// return a wrong pointer.
class Padded {
public:
    virtual ~Padded() = default;
    double pad[3] = {};
};
class WithInterface : public Padded, public Component, public Scored {};

int g_updates = 0;
// Appends its id to a log it does not own. With no log set it records nothing, so the lookup tests
// can use it as a plain component to search for.
class Ticker : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string id;
    void on_update() override {
        ++g_updates;
        if (log) log->push_back(id);
    }
};
class Still : public Component {}; // leaves every tick empty
class InheritsItsTick : public Ticker {};
// The override is private, but the call goes through the virtual function of Component, so access
// in this class does not matter at run time.
class HidesItsTick : public Component {
public:
    std::vector<std::string>* log = nullptr;

private:
    void on_update() override {
        if (log) log->push_back("hidden");
    }
};

TEST(ComponentLookup, FindsDerivedTypesAndInterfacesAtTheirOwnAddress) {
    World world;
    SceneObject& o = world.scene().create_object("o");
    auto& d = o.add_component<Derived>();
    auto& w = o.add_component<WithInterface>();
    SceneObject& other = world.scene().create_object("other");
    auto& w2 = other.add_component<WithInterface>();
    // Twice: the first answer fills the cast table, the second reads it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(o.get_component<Base>(), &d);
        EXPECT_EQ(o.get_component<Derived>(), &d);
        // The cast shifts the pointer from the component to its Scored part, and the lookup has to
        // return that shifted address.
        EXPECT_EQ(o.get_component<Scored>(), static_cast<Scored*>(&w));
        // Reading the value through the returned pointer shows that it really points at a Scored.
        EXPECT_EQ(o.get_component<Scored>()->score, 7);
        // A second object of the same class: what was kept from the first lookup must give this
        // instance's address, not the first one's.
        EXPECT_EQ(other.get_component<Scored>(), static_cast<Scored*>(&w2));
        // A "no" has to be right as well, both when first worked out and when read back in the
        // second pass.
        EXPECT_EQ(other.get_component<Base>(), nullptr);
        EXPECT_EQ(o.get_components<Component>().size(), 2u);
    }
    world.scene().destroy(d);
    EXPECT_EQ(o.get_component<Base>(), nullptr) << "a destroyed component is invisible at once";
}

// Every change of the hierarchy shows in the next lookup by type.
TEST(TypeLookup, FollowsEveryChangeOfTheHierarchy) {
    World world;
    Scene& scene = world.scene();
    SceneObject& a = scene.create_object("a");
    SceneObject& b = scene.create_object("b");
    SceneObject& c = scene.create_object("c", &b);
    Ticker* ta = &a.add_component<Ticker>();
    Ticker* tc = &c.add_component<Ticker>();
    using List = std::vector<Ticker*>;
    // The list is in hierarchy order. Here that is a, b, c, with b holding no Ticker yet.
    EXPECT_EQ(scene.find_objects_of_type<Ticker>(), (List{ta, tc}));

    // The steps build on each other, each starting from the scene the last one left, so they
    // cannot be reordered. The expected list is a function because tb and d are null until their
    // own steps have run; it is called after the change.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<List()> expected;
        bool include_inactive = false;
    };
    Ticker* tb = nullptr;
    SceneObject* d = nullptr;
    const Step steps[] = {
        {"deactivating the parent hides the child", [&] { b.set_active(false); }, [&] { return List{ta}; }},
        {"inactive ones are still there when asked", [] {},
         [&] {
             return List{ta, tc};
         },
         true},
        {"reactivating shows it again", [&] { b.set_active(true); },
         [&] {
             return List{ta, tc};
         }},
        {"a component added joins in hierarchy order", [&] { tb = &b.add_component<Ticker>(); },
         [&] {
             return List{ta, tb, tc};
         }},
        {"re-parenting moves it in the order", [&] { a.set_parent(&c); },
         [&] {
             // Object a now hangs below c, which hangs below b, so walking down from b gives b, c,
             // a.
             return List{tb, tc, ta};
         }},
        {"a new object with one joins",
         [&] {
             d = &scene.create_object("d");
             d->add_component<Ticker>();
         },
         [&] {
             return List{tb, tc, ta, d->get_component<Ticker>()};
         }},
        {"a destroyed component leaves at once", [&] { scene.destroy(*tc); },
         [&] {
             // Only the component on c is gone. The object c stays, and so does a below it, which
             // keeps ta in the list.
             return List{tb, ta, d->get_component<Ticker>()};
         }},
        {"a destroyed object takes its children", [&] { scene.destroy(b); },
         [&] { return List{d->get_component<Ticker>()}; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(scene.find_objects_of_type<Ticker>(s.include_inactive), s.expected());
        const List expected = s.expected();
        // The single lookup must agree with the front of the list, and give null when the list is
        // empty.
        EXPECT_EQ(scene.find_object_of_type<Ticker>(s.include_inactive),
                  expected.empty() ? nullptr : expected.front());
    }
    // Destroyed objects leave the lookups at once but are freed at the end of the frame. Looking
    // again after a step shows that the list still holds just the one on d.
    world.step(1.0f / 60);
    EXPECT_EQ(scene.find_objects_of_type<Ticker>().size(), 1u) << "after the end of the frame frees them";
}

// What a walk of the whole scene finds now, without the kept lists.
template <class T> std::vector<T*> walked(const Scene& scene, bool include_inactive) {
    std::vector<T*> out;
    for (SceneObject* r : scene.roots())
        r->visit_children_first(include_inactive, [&](const SceneObject& o) {
            for (T* t : o.get_components<T>())
                out.push_back(t);
            return true;
        });
    return out;
}

// Looks at the Ticker list while its object is being put away, before its children follow.
class SeesTickersOnDisable : public Component {
public:
    std::vector<Ticker*> seen;
    std::vector<Ticker*> walked_then;
    void on_disable() override {
        // Both lists are taken inside the callback, in the middle of set_active, because
        // afterwards the children's flags have caught up and the moment is gone. The test compares
        // the two copies later.
        seen = scene().find_objects_of_type<Ticker>();
        walked_then = walked<Ticker>(scene(), false);
    }
};

// Lists of several types kept at once: a change where one type sits (often only below the
// object that changed) shows in that type's lists, and the others still answer as a walk would.
TEST(TypeLookup, ListsOfOtherTypesFollowChangesBelowTheObjectThatChanged) {
    World world;
    Scene& scene = world.scene();
    SceneObject& holder = scene.create_object("holder"); // no Ticker of its own
    SceneObject& kid = scene.create_object("kid", &holder);
    SceneObject& grandkid = scene.create_object("grandkid", &kid);
    SceneObject& other = scene.create_object("other");
    auto& watcher = holder.add_component<SeesTickersOnDisable>();
    holder.add_component<Still>();
    grandkid.add_component<Ticker>();
    other.add_component<Ticker>();
    other.add_component<Derived>();
    kid.add_component<Derived>();

    // Compares four types, with and without inactive objects. Each call also leaves the lists
    // filled, so the next change meets lists that would be out of date if they were not refreshed.
    // That is why a check follows each step.
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        for (bool all : {false, true}) {
            EXPECT_EQ(scene.objects_of_type<Ticker>(all), walked<Ticker>(scene, all));
            // No component here is exactly a Base; the Derived ones have to be found through their
            // parent class.
            EXPECT_EQ(scene.objects_of_type<Base>(all), walked<Base>(scene, all));
            EXPECT_EQ(scene.objects_of_type<Still>(all), walked<Still>(scene, all));
            EXPECT_EQ(scene.objects_of_type<Component>(all), walked<Component>(scene, all));
        }
    };
    check("built");
    holder.set_active(false);
    EXPECT_EQ(watcher.seen, watcher.walked_then) << "children hidden before their own flags follow";
    // The one left is the Ticker on other. The count keeps the comparison above from passing on
    // two empty lists, or on two that both still hold the grandchild's.
    EXPECT_EQ(watcher.seen.size(), 1u);
    check("holder put away");
    holder.set_active(true);
    check("holder back");
    kid.set_active(false);
    check("kid put away");
    // Neither holder nor kid has a Ticker, yet the move changes where the grandchild's sits. The
    // kid is inactive at this point, so the move shows in the lists that include inactive objects.
    holder.set_parent(&other);
    check("holder moved under other");
    kid.set_active(true);
    check("kid back under the moved holder");
    // By now other holds holder, which holds kid, which holds grandkid, so other would end up
    // below itself.
    other.set_parent(&grandkid); // would make a cycle: nothing changes
    check("a cycle refused");
    scene.destroy(kid);
    check("kid destroyed with its Ticker below");
    // The new object sits under holder, so the lists of Base and Component have to pick up a
    // component two levels below the root.
    scene.create_object("late", &holder).add_component<Derived>();
    check("a component added below");
    // Both holder and the late object hang below other, so this one call empties the scene.
    scene.destroy(other);
    check("everything destroyed");
    world.step(1.0f / 60);
    check("after the end of the frame");
}

TEST(TickLists, EmptyTicksAreDroppedAndTheRestKeepAttachOrder) {
    World world;
    std::vector<std::string> log;
    g_updates = 0;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = world.scene().create_object("o" + std::to_string(i));
        // Each Still is attached before its Ticker, so the empty ticks lie between the real ones
        // and dropping them must not disturb the order.
        o.add_component<Still>();
        auto& t = o.add_component<Ticker>();
        t.id = std::to_string(i);
        t.log = &log;
    }
    // A tick inherited from a game class, or declared private, is a real tick.
    SceneObject& more = world.scene().create_object("more");
    auto& inherited = more.add_component<InheritsItsTick>();
    inherited.id = "3";
    inherited.log = &log;
    more.add_component<HidesItsTick>().log = &log;
    for (int i = 0; i < 3; ++i)
        world.step(1.0f / 60);
    // Three steps with five real ticks each give fifteen entries; the three Still components add
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "3", "hidden", "0", "1", "2", "3", "hidden", "0",
                                             "1", "2", "3", "hidden"}));
    // A disabled ticker is skipped, not forgotten.
    world.scene().roots()[1]->get_component<Ticker>()->set_enabled(false);
    log.clear();
    world.step(1.0f / 60);
    world.scene().roots()[1]->get_component<Ticker>()->set_enabled(true);
    world.step(1.0f / 60);
    // The first step lacks "1". In the second it is back between "0" and "2", not at the end, so
    // enabling it again did not attach it anew.
    EXPECT_EQ(log, (std::vector<std::string>{"0", "2", "3", "hidden", "0", "1", "2", "3", "hidden"}));
}

TEST(WorldPose, FollowsEveryParentMoveAfterBeingRead) {
    World world;
    Scene& scene = world.scene();
    SceneObject& root = scene.create_object("root");
    SceneObject& mid = scene.create_object("mid", &root);
    SceneObject& leaf = scene.create_object("leaf", &mid);
    mid.transform().set_local_position({1, 0, 0});
    leaf.transform().set_local_position({0, 1, 0});
    // Reading the position here matters: it gives the engine a pose to keep, which the moves of
    // the root below must make invalid two levels down.
    EXPECT_NEAR(distance(leaf.transform().position(), Vec3(1, 1, 0)), 0.0f, 1e-5f);

    root.transform().set_local_position({0, 0, 5});
    EXPECT_NEAR(distance(leaf.transform().position(), Vec3(1, 1, 5)), 0.0f, 1e-5f) << "grandparent moved";
    root.transform().set_local_rotation(from_euler(0, 90, 0));
    // A quarter turn about up takes +x to -z, so the leaf's offset (1, 1, 0) from the root becomes
    // (0, 1, -1). With the root at (0, 0, 5) that is (0, 1, 4).
    EXPECT_NEAR(distance(leaf.transform().position(), Vec3(0, 1, 4)), 0.0f, 1e-4f) << "grandparent turned";
    EXPECT_NEAR(leaf.transform().euler_angles().y, 90.0f, 1e-3f);
    root.transform().set_local_scale(Vec3(2.0f));
    EXPECT_NEAR(leaf.transform().lossy_scale().x, 2.0f, 1e-5f);
    // Scale applies before the turn: (1, 1, 0) doubles to (2, 2, 0), turns to (0, 2, -2), and from
    // (0, 0, 5) ends at (0, 2, 3).
    EXPECT_NEAR(distance(leaf.transform().position(), Vec3(0, 2, 3)), 0.0f, 1e-4f) << "grandparent scaled";

    // Re-parented keeping its pose, then moved with its new parent.
    SceneObject& other = scene.create_object("other");
    const Vec3 before = leaf.transform().position();
    leaf.set_parent(&other);
    EXPECT_NEAR(distance(leaf.transform().position(), before), 0.0f, 1e-4f);
    other.transform().set_position({0, -10, 0});
    EXPECT_NEAR(distance(leaf.transform().position(), before + Vec3(0, -10, 0)), 0.0f, 1e-4f);
    root.transform().set_local_position({100, 0, 0});
    EXPECT_NEAR(distance(leaf.transform().position(), before + Vec3(0, -10, 0)), 0.0f, 1e-4f)
        << "the old parent no longer carries it";

    // Placed in the world under a parent that keeps moving and turning.
    for (int i = 0; i < 3; ++i) {
        other.transform().set_position({static_cast<float>(i), 2.0f, 0.0f});
        other.transform().set_rotation(from_euler(0, 30.0f * static_cast<float>(i), 0));
        // The local position has to be worked out from the parent's pose of this round. One left
        // over from the round before would put the leaf somewhere other than (5, 5, 5).
        leaf.transform().set_position({5, 5, 5});
        EXPECT_NEAR(distance(leaf.transform().position(), Vec3(5, 5, 5)), 0.0f, 1e-4f) << "move " << i;
    }
}

// The world position kept from the last read is never an old one: after each change anywhere
// above (or of the object itself), read once and again, it equals the parent's matrix applied to
// the local position, bit for bit, also when two changes come before a read.
TEST(WorldPose, AKeptPositionEqualsAFreshOneAfterEveryChange) {
    World world;
    Scene& scene = world.scene();
    SceneObject& root = scene.create_object("root");
    SceneObject& mid = scene.create_object("mid", &root);
    SceneObject& leaf = scene.create_object("leaf", &mid);
    SceneObject& other = scene.create_object("other");
    leaf.transform().set_local_position({0.3f, 1.7f, -2.1f});
    // The changes add up in this order. Later ones need the earlier: once mid hangs below other,
    // moving other moves the leaf from two levels up.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"root moved",
         [&] {
             root.transform().set_local_position({0.1f, 0, 5});
         }},
        {"root turned", [&] { root.transform().set_local_rotation(from_euler(10, 37, 0)); }},
        {"root scaled",
         [&] {
             root.transform().set_local_scale({2.0f, 1.5f, 1.0f});
         }},
        {"mid moved twice, then root",
         [&] {
             // Two writes to mid and one to root follow with no read between them, so marking a
             // pose as outdated when it already is must still leave the next read right.
             mid.transform().set_local_position({1, 0, 0});
             mid.transform().set_local_position({1, 2, 0});
             root.transform().set_local_position({0, 0, -3});
         }},
        {"leaf moved",
         [&] {
             leaf.transform().set_position({4, 4, 4});
         }},
        {"mid re-parented keeping its pose", [&] { mid.set_parent(&other); }},
        {"other moved",
         [&] {
             other.transform().set_position({0, -10, 0.25f});
         }},
        {"leaf re-parented as it stands", [&] { leaf.set_parent(&root, false); }},
        {"root turned again", [&] { root.transform().set_rotation(from_euler(0, -71, 5)); }},
    };
    // Works the position out from the parent and the local position, without asking the leaf for
    // its world position. An object with no parent has its local position as its world position.
    auto fresh = [&] {
        const Transform* p = leaf.transform().parent();
        return p ? p->transform_point(leaf.transform().local_position()) : leaf.transform().local_position();
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        (void)leaf.transform().position(); // read before the change, so there is one to keep
        change();
        const Vec3 first = leaf.transform().position();
        // Compared without a tolerance, so the kept value must come from the same arithmetic, not
        // merely land near it.
        EXPECT_EQ(first, fresh());
        // The first read after a change works the position out; this second one may use the kept
        // value and must not differ.
        EXPECT_EQ(leaf.transform().position(), first);
    }
}

TEST(DelegateList, ChangesDuringACallTakeEffectOnTheNextCall) {
    Delegate<void(int)> event;
    std::vector<int> heard;
    bool added = false;
    // Held in a variable because its address is also the key under which it is added and removed
    // below.
    auto second = [&](int v) { heard.push_back(100 + v); };
    // The flag lets the handler add the second one a single time; without it each call would add
    // another.
    event.add(&heard, [&](int v) {
        heard.push_back(v);
        if (added) return;
        added = true;
        event.add(&second, second); // joins for the next call, not this one
    });
    // Copied while the list has one handler. The event gains more later, and the copy must not
    // gain them with it.
    Delegate<void(int)> copy = event;
    event(1);
    EXPECT_EQ(heard, (std::vector<int>{1}));
    event(2);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 102}));
    // The second handler is now in the list twice under one key, so after one removal a single 103
    // should be heard.
    event.add(&second, second);
    event.remove(&second);
    heard.clear();
    event(3);
    EXPECT_EQ(heard, (std::vector<int>{3, 103})) << "one removal takes one occurrence";
    heard.clear();
    // The copied handler refers to the same flag, which is already set, so it records 4 and adds
    // nothing to the event.
    copy(4);
    EXPECT_EQ(heard, (std::vector<int>{4})) << "a copy keeps the list it was copied with";
    EXPECT_EQ(copy.size(), 1u);
}

TEST(HeadlessAudio, KeepsABoundedHistoryOfTheLatestEvents) {
    HeadlessAudioBackend backend;
    backend.set_history_limit(10);
    const auto clip = std::make_shared<AudioClip>("c", std::vector<float>(16, 0.0f));
    for (int i = 0; i < 1000; ++i) {
        // The clock is set to the round's number so that the time on a kept event tells which
        // round it came from.
        backend.set_clock(i);
        backend.stop(backend.play(clip, 1.0f, false));
    }
    EXPECT_GE(backend.events().size(), 10u);
    // The record may grow to twice its limit of 10, so the test asks for a range rather than an
    // exact size.
    EXPECT_LE(backend.events().size(), 20u);
    // Each of the 1000 rounds makes two events, a play and a stop. Those kept and those counted as
    // dropped must add up to 2000.
    EXPECT_EQ(backend.events().size() + backend.dropped_events(), 2000u) << "nothing is lost unnoticed";
    EXPECT_DOUBLE_EQ(backend.events().back().time, 999.0) << "the latest are kept";
    EXPECT_EQ(backend.open_voices(), 0u);
    for (int i = 0; i < 5000; ++i)
        backend.play(clip, 1.0f, false); // one-shots nobody stops
    // Playing without a stop would otherwise let the set of open voices grow with each call, so it
    // has a bound of its own, apart from the event history.
    EXPECT_LE(backend.open_voices(), HeadlessAudioBackend::kOpenVoiceLimit);
}

} // namespace
