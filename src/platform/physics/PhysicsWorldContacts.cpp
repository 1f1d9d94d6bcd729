// PhysicsWorld's contact tracking and delivery: finds pairs that start and stop touching after
// each step and tells the behaviours on both sides (OnTrigger*/OnCollision*).
#include "platform/physics/PhysicsWorldInternal.h"

#include <algorithm>

namespace vk {

namespace {

bool Gone(const Collider* c) { return c->IsDestroyRequested() || c->entity()->IsDestroyRequested(); }

}  // namespace

bool PhysicsWorld::Impl::HasOtherBehaviours(const Entity* go) {
    for (auto& comp : go->components())
        if (dynamic_cast<const Behaviour*>(comp.get()) && !PhysicsWorld::IsPhysicsComponent(comp.get())) return true;
    return false;
}

// Whether anyone could hear about this collider's contacts: pairs nobody listens to are not
// tracked at all, which keeps piles of bare props cheap. The answer only changes when a
// component is added to or removed from one of the two objects, so it is kept until the
// objects' component lists change (seen through a cheap signature of their addresses).
std::size_t PhysicsWorld::Impl::ComponentSignature(const Entity* go) {
    std::size_t sig = go->components().size();
    for (auto& comp : go->components()) sig = sig * 31 + reinterpret_cast<std::uintptr_t>(comp.get());
    return sig;
}

bool PhysicsWorld::Impl::Listening(ColliderBinding& c) const {
    if (c.listenStep == step) return c.listening;
    c.listenStep = step;
    const Entity* go = c.collider->entity();
    const Entity* bodyGo = c.body ? c.body->body->entity() : nullptr;
    if (bodyGo == go) bodyGo = nullptr;
    std::size_t sig = ComponentSignature(go) ^ (bodyGo ? ComponentSignature(bodyGo) * 7 : 0);
    if (sig == c.listenSignature && bodyGo == c.listenBody) return c.listening;
    c.listenSignature = sig;
    c.listenBody = bodyGo;
    c.listening = HasOtherBehaviours(go) || (bodyGo && HasOtherBehaviours(bodyGo));
    return c.listening;
}

PairKey PhysicsWorld::Impl::KeyOf(const Collider* x, const Collider* y) {
    std::uint64_t a = x->GetInstanceID(), b = y->GetInstanceID();
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

Vec3 PhysicsWorld::Impl::VelocityForContact(const ColliderBinding& c) const {
    if (!c.body) return {};
    return c.body->kinematic ? FromBt(c.body->rb->getLinearVelocity()) : c.body->preStepVelocity;
}

// The collision object a collider's contacts belong to is asleep (Bullet left it alone
// this step, so whatever touched it still does). Anything that rebuilds or refilters an
// object wakes it, so a sleeping object's pairs are the ones it had.
bool PhysicsWorld::Impl::Asleep(const Collider& c) {
    const ColliderBinding* b = c.binding_;
    if (!b) return false;
    const btCollisionObject* o = b->ownObject ? b->ownObject.get() : b->body ? b->body->rb.get() : nullptr;
    return o && !o->isActive();
}

void PhysicsWorld::Impl::ScanContacts(std::vector<PendingEnter>& enters, std::vector<PendingExit>& exits) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        // Bullet does not look at two sleeping objects; neither need we (their pairs stay
        // in touch, below).
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        Proxy* p0 = ProxyOf(m->getBody0());
        Proxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        WakeRestingBody(*p0, *p1);
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderBinding* c0 = ColliderAt(p0, first.m_index0);
        ColliderBinding* c1 = ColliderAt(p1, first.m_index1);
        if (!c0 || !c1 || Gone(c0->collider) || Gone(c1->collider)) continue;
        if (!Listening(*c0) && !Listening(*c1)) continue;
        float nearest = first.getDistance();
        for (int j = 1; j < n; ++j) nearest = std::min(nearest, m->getContactPoint(j).getDistance());
        PairKey key = KeyOf(c0->collider, c1->collider);
        auto it = pairs.find(key);
        if (it != pairs.end()) {
            if (nearest <= kStayGap) it->second.seen = step;
            continue;
        }
        if (nearest > 0.f) continue;
        bool trigger = c0->collider->isTrigger || c1->collider->isTrigger;
        bool zeroFirst = c0->collider->GetInstanceID() < c1->collider->GetInstanceID();
        PairState st;
        st.a = zeroFirst ? c0->collider : c1->collider;
        st.b = zeroFirst ? c1->collider : c0->collider;
        st.trigger = trigger;
        st.seen = step;
        pairs.emplace(key, st);
        PendingEnter e;
        e.key = key;
        e.a = st.a;
        e.b = st.b;
        e.trigger = trigger;
        if (!trigger) {
            // Manifold normals point from body 1 toward body 0; contacts are told from a's side.
            float sign = zeroFirst ? 1.f : -1.f;
            btVector3 impulse(0, 0, 0);
            for (int j = 0; j < n; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kStayGap) continue;
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(pt.m_normalWorldOnB) * sign;
                cp.separation = pt.getDistance();
                cp.thisCollider = st.a;
                cp.otherCollider = st.b;
                e.contacts.push_back(cp);
                impulse += pt.m_normalWorldOnB * pt.getAppliedImpulse();
            }
            e.impulseOnA = FromBt(impulse) * sign;
            const ColliderBinding* ba = zeroFirst ? c0 : c1;
            const ColliderBinding* bb = zeroFirst ? c1 : c0;
            e.velocityA = VelocityForContact(*ba);
            e.velocityB = VelocityForContact(*bb);
        }
        enters.push_back(std::move(e));
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& st = it->second;
        if (st.seen != step && Asleep(*st.a) && Asleep(*st.b) && !Gone(st.a) && !Gone(st.b)) st.seen = step;
        if (st.seen == step) { ++it; continue; }
        if (st.entered) exits.push_back({it->first, st.a, st.b, st.trigger});
        it = pairs.erase(it);
    }
    auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
    std::sort(enters.begin(), enters.end(), byKey);
    std::sort(exits.begin(), exits.end(), byKey);
}

void PhysicsWorld::Impl::WakeRestingBody(const Proxy& p0, const Proxy& p1) {
    auto wakeOther = [](const Proxy& moved, const Proxy& other) {
        if (moved.isBody || moved.trigger || other.trigger || !other.isBody || other.motion != Motion::Dynamic) return;
        if (!static_cast<const ColliderBinding&>(moved).awake) return;
        if (other.object->getActivationState() == ISLAND_SLEEPING) other.object->activate(true);
    };
    wakeOther(p0, p1);
    wakeOther(p1, p0);
}

std::vector<PendingExit> PhysicsWorld::Impl::DropPairsOf(const Collider* c) {
    std::vector<PendingExit> exits;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.a != c && it->second.b != c) { ++it; continue; }
        if (it->second.entered) exits.push_back({it->first, it->second.a, it->second.b, it->second.trigger});
        it = pairs.erase(it);
    }
    std::sort(exits.begin(), exits.end(), [](const PendingExit& x, const PendingExit& y) { return x.key < y.key; });
    return exits;
}

// ---------------------------------------------------------------------------------------
// Delivering callbacks. A callback may disable, destroy (even at once) or move anything, so
// both colliders are held by Ref and looked at again before every single call.

namespace {

// Calls `call(behaviour, other)` on the behaviours of `self`'s object and of its body's object
// (when that is another object), while both colliders still exist.
template <class F>
void TellSide(const PhysicsWorld& w, const Ref<Collider>& self, const Ref<Collider>& other, F&& call) {
    Collider* s = self.get();
    if (!s || !other) return;
    Entity* own = s->entity();
    Rigidbody* rb = s->attachedRigidbody();
    Ref<Entity> bodyObject(rb && rb->entity() != own ? rb->entity() : nullptr);
    auto guarded = [&](Behaviour* b) {
        if (Collider* o = other.get()) call(b, o);
    };
    w.ForEachReceiver(own, guarded);
    if (Entity* g = bodyObject.get()) w.ForEachReceiver(g, guarded);
}

// What `self` is told about `other` in OnContactBegan/Exit (contacts added by the caller).
Collision Describe(const Collider& self, Collider& other) {
    Collision c;
    c.collider = &other;
    c.entity = other.entity();
    c.rigidbody = other.attachedRigidbody();
    c.transform = c.rigidbody ? c.rigidbody->transform() : other.transform();
    return c;
}

}  // namespace

void TellExit(const PhysicsWorld& w, const Ref<Collider>& a, const Ref<Collider>& b, bool trigger) {
    if (!a || !b) return;
    if (trigger) {
        auto exit = [](Behaviour* bh, Collider* o) { bh->OnTriggerLeft(o); };
        TellSide(w, a, b, exit);
        TellSide(w, b, a, exit);
        return;
    }
    auto tell = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!self || !other) return;
        Collision c = Describe(*self, *other);
        Rigidbody* mine = self->attachedRigidbody();
        c.relativeVelocity = (c.rigidbody ? c.rigidbody->velocity() : Vec3{}) - (mine ? mine->velocity() : Vec3{});
        TellSide(w, self, other, [&](Behaviour* bh, Collider*) { bh->OnContactEnded(c); });
    };
    tell(a, b);
    tell(b, a);
}

void DeliverContacts(const PhysicsWorld& w, PhysicsWorld::Impl& im, const std::vector<PendingExit>& exits,
                     std::vector<PendingEnter>& enters) {
    for (const PendingExit& e : exits) TellExit(w, e.a, e.b, e.trigger);
    for (PendingEnter& e : enters) {
        auto it = im.pairs.find(e.key);
        if (it == im.pairs.end() || it->second.entered) continue;  // a collider left meanwhile
        if (!e.a || !e.b || !e.a->isInWorld() || !e.b->isInWorld()) {
            im.pairs.erase(it);
            continue;
        }
        it->second.entered = true;
        // The second side hears only if the first side's callbacks left the pair in touch.
        auto stillTouching = [&] { return im.pairs.count(e.key) > 0; };
        if (e.trigger) {
            auto enter = [](Behaviour* bh, Collider* o) { bh->OnTriggerEntered(o); };
            TellSide(w, e.a, e.b, enter);
            if (stillTouching()) TellSide(w, e.b, e.a, enter);
            continue;
        }
        Collision ca = Describe(*e.a, *e.b), cb = Describe(*e.b, *e.a);
        ca.relativeVelocity = e.velocityB - e.velocityA;
        cb.relativeVelocity = e.velocityA - e.velocityB;
        ca.impulse = e.impulseOnA;
        cb.impulse = -e.impulseOnA;
        ca.contacts = e.contacts;
        for (ContactPoint cp : e.contacts) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
            cb.contacts.push_back(cp);
        }
        TellSide(w, e.a, e.b, [&](Behaviour* bh, Collider*) { bh->OnContactBegan(ca); });
        if (stillTouching()) TellSide(w, e.b, e.a, [&](Behaviour* bh, Collider*) { bh->OnContactBegan(cb); });
    }
}

}  // namespace vk
