#pragma once
// PolicyUI: the privacy-policy button. Opens the policy page of the publisher account the
// game is released under; with None it opens nothing. Accounts 4 and 5 share one page.
#include <string>

#include "platform/object/Component.h"
#include "platform/runtime/Reflection.h"

class PolicyUI : public vk::Behaviour {
public:
    enum class Accounts { None = 0, Aldermoor, Brightwell, Cobalt, DuskHarbor, DuskHarborKids, Fernway, Greystead, Halcyon, Ironleaf };
    VORNEK_ENUM_IN_CLASS(Accounts, None, Aldermoor, Brightwell, Cobalt, DuskHarbor, DuskHarborKids, Fernway, Greystead,
                         Halcyon, Ironleaf)

    Accounts accountName = Accounts::None;

    /// The account's policy address; empty for None.
    static std::string PolicyAddress(Accounts account);
    void PrivacyPolicyBtn();
};
