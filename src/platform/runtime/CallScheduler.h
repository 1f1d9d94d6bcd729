#pragma once
// Delayed calls of named operations (CallLater, CallEvery), due in game time.
#include <memory>
#include <string>
#include <vector>

namespace vk {

class Behaviour;
struct LifeToken;

class CallScheduler {
public:
    /// repeatSeconds < 0: call once.
    void Add(Behaviour* owner, const std::string& method, float delaySeconds, float repeatSeconds);
    /// method nullptr: every delayed call of the owner.
    void Cancel(const Behaviour* owner, const std::string* method);
    bool IsCallPending(const Behaviour* owner, const std::string* method) const;
    /// Runs the calls that are due at game time `now`, in due order.
    void RunDue(double now);
    void Clear() { calls_.clear(); }

private:
    struct Call {
        Behaviour* owner;
        std::weak_ptr<LifeToken> token;
        std::string method;
        double due;
        float repeat;
        std::uint64_t seq;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    std::uint64_t seq_ = 0;
};

}  // namespace vk
