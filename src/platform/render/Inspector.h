#pragma once
// The developer inspector (F1): scene hierarchy, reflected fields of the selected object's
// components (editable), time scale, the debug log and frame timings. Drawn with ImGui inside
// the window's frame; internal to the window.
#include <cstdint>
#include <memory>

namespace vk {

struct FrameTimings {
    static constexpr int kFrames = 120;
    float frameMs[kFrames] = {};   // wall time between frames, oldest first
    float renderMs[kFrames] = {};  // time spent in Render before present
    int drawCalls = 0;
    int renderers = 0;
    int cameras = 0;
};

class Inspector {
public:
    Inspector();
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;
    /// Draws the inspector window; call between ImGui::NewFrame and ImGui::Render.
    void Draw(const FrameTimings& timings);
    /// Shows this object's components (0: none).
    void Select(std::uint64_t instanceId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
