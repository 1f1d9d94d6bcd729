#pragma once
// MenuLinks: the one way the menus open a web or store address. Only https addresses go to
// the platform opener (which records them instead when headless); anything else is refused
// with a log line, so a mistyped or hostile address in the scene data never reaches it.
// The game's own addresses live here, on the product's own domain.
#include <string>

class MenuLinks {
public:
    /// The game's application identifier, as the store addresses name it.
    static inline const std::string applicationId = "com.vornekstrike.game";
    /// The store's details page; the application identifier follows it.
    static inline const std::string storeDetailsAddress = "https://store.vornekstrike.example/details?id=";
    static inline const std::string developerPage = "https://store.vornekstrike.example/developer?id=vornek-studio";
    static inline const std::string webSite = "https://www.vornekstrike.example/";

    /// Opens `url` when it is an https address (traced as link_opened); false when refused.
    static bool Open(const std::string& url);
    /// The game's own page in the store.
    static std::string GamePage() { return storeDetailsAddress + applicationId; }
};
