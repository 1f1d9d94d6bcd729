/*
 * Checks an address's prefix before handing it to the platform, and reports the outcome to the
 * caller.
 */
#include "menus/MenuLinks.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

bool MenuLinks::Open(const std::string& url) {
    if (!url.starts_with("https://")) {
        // Quotes at most 200 characters, so a huge address cannot swamp the log.
        vk::Log::Error("MENU: refused to open \"" + url.substr(0, 200) + "\": menu links must be https:// addresses");
        return false;
    }
    vk::World::Current().Trace("link_opened", vk::Value::Object({{"url", url}}));
    vk::Application::OpenURL(url);
    return true;
}
