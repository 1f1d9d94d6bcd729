/*
 * Maps the configured publisher account to a policy page address and opens it when the button
 * method runs. An empty address means there is no page, and the button then does nothing.
 */
#include "menus/PolicyUI.h"

#include "menus/MenuLinks.h"

VORNEK_REFLECT(PolicyUI, FIELD(accountName), METHOD(PrivacyPolicyBtn));

std::string PolicyUI::PolicyAddress(Accounts account) {
    const std::string base = "https://www.vornekstrike.example/privacy/";
    switch (account) {
    case Accounts::None: return {};
    case Accounts::Aldermoor: return base + "aldermoor";
    case Accounts::Brightwell: return base + "brightwell";
    case Accounts::Cobalt: return base + "cobalt";
    case Accounts::DuskHarbor:
    case Accounts::DuskHarborKids: return base + "duskharbor";  // one publisher, two accounts
    case Accounts::Fernway: return base + "fernway";
    case Accounts::Greystead: return base + "greystead";
    case Accounts::Halcyon: return base + "halcyon";
    case Accounts::Ironleaf: return base + "ironleaf";
    }
    // Reached by a number that matches no enumerator; it is then treated like None.
    return {};
}

void PolicyUI::PrivacyPolicyBtn() {
    if (std::string url = PolicyAddress(accountName); !url.empty()) MenuLinks::Open(url);
}
