#pragma once
// Camera: draws the world as seen from its object (position and forward), and converts
// between world, viewport and screen points. Every enabled camera on an active object draws
// each frame, in order of `depth` (lower first), so a camera of higher depth that clears only
// depth draws over the others. Screen points are pixels from the bottom-left corner.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

/// What a camera clears before it draws.
enum class ClearMode {
    Skybox,      ///< Colour to the sky gradient of RenderSettings, and depth.
    SolidColor,  ///< Colour to `backgroundColor`, and depth.
    Depth,       ///< Depth only: draws over what lower cameras drew.
    Nothing,     ///< Nothing.
};
VORNEK_ENUM(ClearMode, Skybox, SolidColor, Depth, Nothing)

class Camera : public Behaviour {
public:
    float fieldOfView = 60.f;     ///< Vertical, degrees.
    float nearClipPlane = 0.3f;   ///< Scene units in front of the camera where drawing begins.
    float farClipPlane = 1000.f;  ///< Scene units beyond which nothing is drawn.
    float depth = 0.f;            ///< Draw order among cameras: lower first.
    ClearMode clearFlags = ClearMode::Skybox;
    Color backgroundColor = {0.19f, 0.30f, 0.47f, 1.f};
    LayerMask cullingMask;        ///< Layers this camera draws (all by default).

    /// The camera tagged "MainCamera" that is enabled on an active object; when none is
    /// tagged, the enabled camera of lowest depth; nullptr without cameras. Cheap: cameras
    /// keep a list of the enabled ones, so scripts may ask every frame.
    static Camera* main();
    /// Enabled cameras on active objects, in draw order (depth, then creation).
    static std::vector<Camera*> allCameras();

    /// Size of the screen this camera draws to (the window's drawable size, see Screen).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// World → camera space: x right, y up, z forward (left-handed, scale removed).
    Mat4 worldToCameraMatrix() const;
    /// Camera space → OpenGL clip space (z forward maps to −1 … 1 between near and far).
    Mat4 projectionMatrix() const;

    /// Screen pixels (x, y) of a world point; z = its distance in front of the camera along
    /// forward (negative behind).
    Vec3 WorldToScreen(Vec3 world) const;
    /// Viewport (0..1 from bottom-left) of a world point; z as above.
    Vec3 WorldToViewport(Vec3 world) const;
    /// The world point at viewport (x, y) and `z` scene units in front of the camera.
    Vec3 ViewportToWorld(Vec3 viewport) const;
    /// The world point at screen pixel (x, y) and `z` scene units in front of the camera.
    Vec3 ScreenToWorld(Vec3 screen) const;
    /// Ray from the near plane through screen pixel (x, y); z is ignored.
    Ray ScreenRay(Vec3 screen) const;
    /// Ray from the near plane through viewport point (x, y); z is ignored.
    Ray ViewportRay(Vec3 viewport) const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vk
