#pragma once
// Render internals shared by the .cpp files of src/platform (UI, indicator, net): fonts of
// the ImGui atlas, GL names of textures, the life of the GL context. Game code never
// includes this. No library types cross it: ImFont is only named, GL names are unsigned.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

struct ImFont;

namespace vk {

class Entity;

struct Texture::Data {
    std::string name;                   // asset path or given name, for messages
    std::filesystem::path file;         // decoded from here on first upload; empty when in memory
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;   // RGBA, top row first; dropped after upload
    bool decodeFailed = false;
    unsigned glName = 0;                // 0 until uploaded into the current context
    Data();
    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
};

namespace Fonts {
/// Pixel sizes loaded into the atlas (DejaVu Sans).
inline constexpr float kSizes[] = {14.f, 18.f, 24.f, 32.f, 48.f, 64.f};
/// The loaded font nearest `pixelSize`; the ImGui default font when DejaVu Sans is missing;
/// nullptr without a window. Draw it with ImDrawList::AddText(font, pixelSize, ...) to scale.
ImFont* Get(float pixelSize);
}  // namespace Fonts

namespace RenderInternal {
/// A GL context is current on this thread (the window is open).
bool ContextAlive();
/// The window calls these when its context is made and before it is destroyed. Losing the
/// context frees every texture's GL name; textures upload again into a later context.
void OnContextCreated();
void OnContextLost();
/// GL name of the texture, uploading it on first use; 0 without a context or for a bad image.
unsigned TextureName(const Texture& texture);
/// The texture as an ImTextureID for ImDrawList::AddImage; nullptr when it cannot be drawn.
void* ImGuiTexture(const Texture& texture);
/// The folder asset paths are relative to.
std::filesystem::path AssetsDir();
/// Selects an object in the inspector (tools and tests; the user clicks in the hierarchy).
void InspectorSelect(const Entity* go);
/// "Scene/Parent/Child" of an object, for content messages.
std::string ObjectPath(const Entity* go);
}  // namespace RenderInternal

}  // namespace vk
