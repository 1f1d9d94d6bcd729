#pragma once
// Loading: the loading bar of an asynchronous scene load. Level(index or name) starts the
// load; every frame the text shows the progress as a two-digit percentage ("05 %") and the
// bar's fill follows it.
#include <memory>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class SceneLoad;
class Image;
class Text;
}  // namespace vk

namespace Vornek {

class Loading : public vk::Behaviour {
public:
    vk::Ref<vk::Text> loadingText;
    vk::Ref<vk::Image> loadingBar;
    std::shared_ptr<vk::SceneLoad> async;
    bool isLoading = false;

    /// "NN %" for a progress of 0..1 (two digits at least, rounded, no decimals).
    static std::string ProgressText(float progress);

    void Level(int index);
    void Level(const std::string& levelName);
    void OnCreate() override;
    void Update() override;
};

}  // namespace Vornek
