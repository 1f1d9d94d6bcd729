#pragma once
// The 3D pass of the window: sky, shadow map, lit meshes, see-through meshes, lines, tracers,
// sprites and debug lines, for one camera at a time. Internal to the window; needs a current
// GL context for everything but construction.
#include <memory>
#include <string>

namespace vk {

class Camera;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    /// Compiles the shaders and builds the meshes in the current context. False with `error`.
    bool Init(bool gles, std::string& error);
    /// Frees the GL objects (the context must still be current).
    void Shutdown();
    /// Starts a frame of `width` × `height` pixels: gathers the scene once and clears to black.
    void BeginFrame(int width, int height);
    /// Draws the scene as `camera` sees it, after clearing as the camera asks.
    void DrawCamera(const Camera& camera);

    struct Stats {
        int drawCalls = 0;
        int renderers = 0;
        int cameras = 0;
    };
    const Stats& stats() const { return stats_; }

    /// The GLSL header for the context ("#version 330 core" or "#version 300 es" + precision).
    static std::string ShaderPrefix(bool gles);
    /// Compiles and links one program from shared bodies; 0 with `error` (compile or link log).
    static unsigned BuildProgram(bool gles, const char* vertexBody, const char* fragmentBody, std::string& error);
    /// Every shader body the renderer uses, as (name, vertex, fragment), for shader tests.
    struct ShaderSource {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    static const ShaderSource* Shaders(int& count);

private:
    struct Impl;
    struct View;
    void ShadowPass(View& v);  // the sun's depth from above, fitted to this camera's near part
    void ClearPass(View& v);   // clear as the camera asks; the sky gradient for Skybox
    void LitPass(View& v);     // opaque meshes, then see-through ones back to front
    void EffectsPass(View& v); // ribbons, tracers, sprites, debug lines: unlit and blended
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace vk
