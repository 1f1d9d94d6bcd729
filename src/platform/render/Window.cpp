// The window: SDL2 window and GL context, the ImGui context with its SDL2/OpenGL3 backends
// and font atlas, the render service (cameras → overlays → inspector → screenshot → present)
// and the input service (the event pump). Both services share one WindowState; the last of
// them to go closes the window.
#include "platform/render/Window.h"

#include <SDL.h>                  // Required for: window, GL context, events
#include <epoxy/gl.h>             // Required for: glReadPixels, glGetString
#include <imgui.h>                // Required for: the overlay and inspector frame
#include <imgui_impl_opengl3.h>   // Required for: drawing ImGui's lists with GL
#include <imgui_impl_sdl.h>       // Required for: ImGui's mouse, keyboard and display size
#include <stb_image_write.h>      // Required for: stbi_write_png_to_func [screenshots]

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/input/GamepadDevices.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Display.h"
#include "platform/object/Entity.h"
#include "platform/render/Camera.h"
#include "platform/render/Inspector.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderInternal.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {

const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The one screenshot slot. It sits outside WindowState, so a request can be made before a window
// opens and its result can be read after the window closes. `pending` turns into `done` after one
// attempt, and `saved` tells whether that attempt worked.
struct ScreenshotRequest {
    std::filesystem::path file;
    int frame = 0;
    bool pending = false;
    bool done = false;
    bool saved = false;
} gShot;

Display::Mode gRequested;  // the display settings last asked for (kept without a window too)

// The two setters near the end of the file keep one rule: the inspector is visible only while it
// is available.
bool gInspectorAvailable = false;
bool gInspectorVisible = false;

// Every frame is drawn into this target and then copied to the window, so multisampling does
// not depend on the window system's visuals and a hidden window still renders and reads back.
struct FrameTarget {
    // The size is 0 while nothing is allocated; `samples` is 0 when drawing goes straight into
    // `fbo`.
    int width = 0, height = 0, samples = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;  // multisampled drawing target (when samples > 1)
    GLuint fbo = 0, color = 0, depth = 0;        // single-sampled: drawn into without MSAA, resolved into with it

    // Needs the context current. Zeroing the names makes a second call harmless, and zeroing the
    // size makes the next Ensure rebuild.
    void Release() {
        for (GLuint* f : {&msFbo, &fbo})
            if (*f) { glDeleteFramebuffers(1, f); *f = 0; }
        for (GLuint* r : {&msColor, &msDepth, &color, &depth})
            if (*r) { glDeleteRenderbuffers(1, r); *r = 0; }
        width = height = 0;
    }

    // Makes the buffers fit w × h, reallocating only when the size changes. The sample count is
    // capped by the driver: asking for 8 where the maximum is 4 gives 4, and asking for 1 gives 0,
    // meaning no multisampling.
    bool Ensure(int w, int h, int wantSamples) {
        if (w == width && h == height && fbo) return true;
        Release();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = wantSamples > 1 ? std::min(wantSamples, int(maxSamples)) : 0;
        if (samples < 2) samples = 0;
        // Names are written to the caller's variables before the completeness check, so a failed
        // attempt can still be freed. A sample count of 0 allocates ordinary single-sampled
        // storage.
        auto make = [](GLuint& fboOut, GLuint& colorOut, GLuint& depthOut, int n, int w, int h) {
            glGenRenderbuffers(1, &colorOut);
            glBindRenderbuffer(GL_RENDERBUFFER, colorOut);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
            glGenRenderbuffers(1, &depthOut);
            glBindRenderbuffer(GL_RENDERBUFFER, depthOut);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, w, h);
            glGenFramebuffers(1, &fboOut);
            glBindFramebuffer(GL_FRAMEBUFFER, fboOut);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorOut);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthOut);
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        bool ok = make(fbo, color, depth, 0, w, h);
        // A driver may refuse the multisampled buffers even within its limit. The frame is then
        // drawn without smoothing: with msFbo back at 0, drawFbo() returns the plain target.
        if (ok && samples && !make(msFbo, msColor, msDepth, samples, w, h)) {
            glDeleteFramebuffers(1, &msFbo);
            glDeleteRenderbuffers(1, &msColor);
            glDeleteRenderbuffers(1, &msDepth);
            msFbo = msColor = msDepth = 0;
            samples = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Release leaves the size at 0, so the next frame tries again instead of taking the broken
        // target for a good one.
        if (!ok) { Release(); return false; }
        width = w;
        height = h;
        return true;
    }

    GLuint drawFbo() const { return msFbo ? msFbo : fbo; }

    /// Resolves multisampling into `fbo` (what screenshots read).
    void Resolve() {
        // Without multisampling the frame was drawn into `fbo` directly and there is nothing to
        // resolve.
        if (!msFbo) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        // Source and destination rectangles are the same because a multisample resolve can't scale
        // in OpenGL ES 3.0.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // Copies the finished frame to the window and leaves the window's framebuffer bound, which is
    // where the next Render looks it up.
    void Present(GLuint windowFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, windowFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, windowFbo);
    }
};

// Everything that lives and dies with the window. The destructor copes with a partly built state,
// so InstallWindow can simply return when a step fails.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    WindowOptions options;
    // Set only once both ImGui backends are running; the destructor and the event pump rely on
    // that.
    bool imgui = false;
    std::map<float, ImFont*> fonts;
    SceneRenderer scene;
    bool sceneReady = false;
    FrameTarget target;
    std::unique_ptr<Inspector> inspector;
    FrameTimings timings;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    std::string description;
    bool mouseCaptured = false;  // relative mouse mode is on

    // The order matters. The scene, frame target, ImGui and textures free GL objects, so the
    // context must be current and is deleted after them; the window it belongs to goes last.
    // SDL_QuitSubSystem pairs with the SDL_InitSubSystem that succeeded before this object was
    // made.
    ~WindowState() {
        GamepadDevices::Stop();
        if (window && mouseCaptured) SDL_SetRelativeMouseMode(SDL_FALSE);
        if (gl) {
            SDL_GL_MakeCurrent(window, gl);
            // Called by hand because the `scene` member is destroyed only after this body, when
            // the context no longer exists.
            if (sceneReady) scene.Shutdown();
            target.Release();
            if (imgui) {
                ImGui_ImplOpenGL3_Shutdown();
                ImGui_ImplSDL2_Shutdown();
                ImGui::DestroyContext();
            }
            RenderInternal::OnContextLost();
            SDL_GL_DeleteContext(gl);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Weak, so that the two services alone own the state. Once both are gone it expires, and that is
// how the rest of the file knows no window is open.
std::weak_ptr<WindowState> gWindow;

// Writes the frame in the read framebuffer (the resolved frame target) as a PNG.
bool WritePng(const std::filesystem::path& file, int w, int h) {
    std::vector<unsigned char> px(std::size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up; PNG rows top-down. Alpha is whatever blending left: make it opaque.
    std::vector<unsigned char> flipped(px.size());
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // With 720 rows, output row 0 is copied from GL row 719 and output row 719 from GL row 0.
        std::copy_n(px.data() + std::size_t(h - 1 - y) * row, row, flipped.data() + std::size_t(y) * row);
        for (int x = 0; x < w; ++x) flipped[std::size_t(y) * row + std::size_t(x) * 4 + 3] = 255;
    }
    // Written beside the target and renamed over it: a write that fails half-way (a full disk)
    // leaves the picture that was there, never a torn one, and nothing else.
    std::error_code ec;
    // An error here isn't checked: if the folder is still missing, opening the file below fails
    // and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path part = file;
    // Appended to the whole name, giving "x.png.part" in the same folder, so the rename stays
    // within one file system.
    part += ".part";
    // Shared way out for failures: removes the partial file, which may not exist yet, logs the
    // reason and returns false.
    auto failed = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        Log::Error("RENDER: cannot write screenshot '" + file.string() + "' (" + why +
                   "); check the folder exists, is writable and has space");
        return false;
    };
    // Encoded in memory and written here, because stbi_write_png ignores a failed write and
    // reports a truncated file as saved.
    std::vector<unsigned char> png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the output
    // vector arrives through the context argument instead.
    auto append = [](void* to, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(to)->insert(static_cast<std::vector<unsigned char>*>(to)->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), int(row))) return failed("the picture could not be encoded");
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return failed(std::strerror(errno));
    // The flush pushes buffered bytes out now, so a full disk shows up here as well as in fwrite.
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size() && std::fflush(out) == 0;
    // Saved before fclose, which may change errno even when it succeeds.
    const int writeError = errno;
    // fclose comes first in the condition, so the file is closed even when writing has already
    // failed. The message uses the earlier error if the write failed and the close error
    // otherwise.
    if (std::fclose(out) != 0 || !written) return failed(std::strerror(written ? errno : writeError));
    std::filesystem::rename(part, file, ec);
    if (ec) return failed(ec.message());
    return true;
}

// The folder in the options wins, then a non-empty VORNEK_DATA_DIR, then the working folder.
std::filesystem::path DataDir(const WindowOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* env = std::getenv("VORNEK_DATA_DIR"); env && *env) return env;
    return std::filesystem::current_path();
}

// The stamp is only precise to a second, so a name already on disk gets a number: after
// "screenshot-….png" come "-2", "-3" and so on.
std::filesystem::path NextScreenshotName(const std::filesystem::path& dir) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path p = dir / ("screenshot-" + std::string(stamp) + ".png");
    for (int i = 2; std::filesystem::exists(p); ++i) p = dir / ("screenshot-" + std::string(stamp) + "-" + std::to_string(i) + ".png");
    return p;
}

// Needs the window and a current context. Fonts are added before the first ImGui frame, and
// `s.imgui` is set only when both backends have started.
bool InitImGui(WindowState& s) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window layout is not saved into the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4.f;
    style.FrameRounding = 3.f;
    bool haveFont = std::filesystem::exists(kFontFile);
    if (!haveFont) Log::Error(std::string("RENDER: font '") + kFontFile + "' is missing (install fonts-dejavu-core); using ImGui's own font");
    for (float size : Fonts::kSizes) {
        // A file that exists may still fail to load as a font, so each size falls back on its own
        // to ImGui's built-in font at the same pixel size.
        ImFont* f = haveFont ? io.Fonts->AddFontFromFileTTF(kFontFile, size) : nullptr;
        if (!f) {
            ImFontConfig cfg;
            cfg.SizePixels = size;
            f = io.Fonts->AddFontDefault(&cfg);
        }
        s.fonts[size] = f;
    }
    // The key must match exactly, so 18 has to be one of Fonts::kSizes; otherwise this lookup
    // would add a null font to the map.
    io.FontDefault = s.fonts[18.f];
    if (!ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl)) return false;
    // The GLSL version has to suit the context OpenWindow asked for: ES 3.0 or 3.3 core.
    if (!ImGui_ImplOpenGL3_Init(s.options.gles ? "#version 300 es" : "#version 330 core")) {
        // Undone here because the destructor leaves the backends alone while `s.imgui` is false.
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    s.imgui = true;
    return true;
}

// ---- input: the event pump ----------------------------------------------------------------

// Forwards one window event to the game's input state. The input module's feed is the only
// consumer; events the inspector is using (typing into a field, dragging in its window) stay
// with the inspector.
// Releases (key up, button up) always pass, so nothing stays held when the inspector takes over.
void ForwardToGameInput(SDL_Window* window, const SDL_Event& e, bool inspectorHasMouse, bool inspectorHasKeyboard) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding a key counts as one press.
            if (!inspectorHasKeyboard && !e.key.repeat) InputFeed::KeyEvent(int(e.key.keysym.scancode), true);
            break;
        case SDL_KEYUP: InputFeed::KeyEvent(int(e.key.keysym.scancode), false); break;
        case SDL_MOUSEMOTION:
            // SDL can also report a touch as mouse input. Those copies are skipped here and for
            // buttons and wheel, since the finger events below already carry the touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Captured, the pointer stands still and only the motion counts.
            if (SDL_GetRelativeMouseMode()) InputFeed::MouseMoveBy(float(e.motion.xrel), float(e.motion.yrel));
            else InputFeed::MouseMove(float(e.motion.x), float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && !inspectorHasMouse) InputFeed::MouseButton(e.button.button, true);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) InputFeed::MouseButton(e.button.button, false);
            break;
        case SDL_MOUSEWHEEL:
            // With flipped ("natural") scrolling SDL reports the opposite sign; negating it gives
            // the game the same direction on either setting.
            if (!inspectorHasMouse && e.wheel.which != SDL_TOUCH_MOUSEID)
                InputFeed::MouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, normally 0 to 1, not as
            // pixels like the mouse positions above.
            InputFeed::Touch(long(e.tfinger.fingerId), InputFeed::kTouchDown, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            InputFeed::Touch(long(e.tfinger.fingerId), InputFeed::kTouchMove, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            InputFeed::Touch(long(e.tfinger.fingerId), InputFeed::kTouchUp, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = 0, h = 0;
                // The drawable size is in pixels, which can differ from the window's own size on
                // high-density displays.
                SDL_GL_GetDrawableSize(window, &w, &h);
                InputFeed::WindowSize(w, h);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                InputFeed::FocusLost();
                AudioListener::muted = true;  // nobody is listening to a window in the background
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                InputFeed::FocusGained();
                AudioListener::muted = false;
            }
            break;
        default: break;
    }
}

// The game asks for the mouse each frame; it is only held while the window has the focus, so
// a player who switches away always gets the pointer back.
void ApplyMouseCapture(WindowState& s) {
    InputSystem& in = InputSystem::Get();
    // An open inspector also releases the mouse, so the pointer can be used in its window.
    const bool want = in.mouseCaptureWanted && in.hasFocus() && !gInspectorVisible;
    if (want == s.mouseCaptured) return;
    // If capture is refused, the flag stays false and the next poll tries again. On release the
    // flag is cleared even if SDL reports an error.
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0 || !want) s.mouseCaptured = want;
}

// The input half of the window. Holding the shared state keeps the window open as long as this
// service exists.
class WindowInput final : public InputService {
public:
    explicit WindowInput(std::shared_ptr<WindowState> s) : s_(std::move(s)) {}

    // Updates gamepads and mouse capture, empties SDL's queue, then starts the input frame once
    // everything has been forwarded. A quit event doesn't stop the loop: the remaining events are
    // still handled, and false is returned at the end.
    bool PollEvents() override {
        WindowState& s = *s_;
        bool keepRunning = true;
        GamepadDevices::Pump();
        ApplyMouseCapture(s);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // ImGui sees every event, even with the inspector hidden. Its capture flags are
            // honoured only while the inspector shows, so a hidden one can't withhold keys or
            // clicks from the game.
            if (s.imgui) ImGui_ImplSDL2_ProcessEvent(&e);
            bool mouseToInspector = false, keysToInspector = false;
            if (s.imgui && gInspectorVisible) {
                mouseToInspector = ImGui::GetIO().WantCaptureMouse;
                keysToInspector = ImGui::GetIO().WantCaptureKeyboard;
            }
            switch (e.type) {
                case SDL_QUIT: keepRunning = false; break;
                case SDL_WINDOWEVENT:
                    // Updated here as well as in Render, so game code that runs between the two
                    // already lays out for the new size.
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        int w = 0, h = 0;
                        SDL_GL_GetDrawableSize(s.window, &w, &h);
                        Screen::SetSize(w, h);
                        // A window the player resized keeps that size as its windowed one.
                        if (!(SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN))
                            SDL_GetWindowSize(s.window, &gRequested.size.width, &gRequested.size.height);
                    }
                    break;
                case SDL_KEYDOWN:
                    // Holding F12 or F1 acts once. Neither key is swallowed: the event still goes
                    // on to the game below, subject to the inspector's keyboard capture.
                    if (e.key.repeat) break;
                    if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
                        // Asking for the current frame number means the next Render takes the
                        // picture.
                        RequestScreenshot(NextScreenshotName(DataDir(s.options)), Time::frameCount);
                    } else if (e.key.keysym.scancode == SDL_SCANCODE_F1 && gInspectorAvailable) {
                        SetInspectorVisible(!gInspectorVisible);
                    }
                    break;
                default: break;
            }
            ForwardToGameInput(s.window, e, mouseToInspector, keysToInspector);
        }
        InputFeed::BeginFrame();
        return keepRunning;
    }

private:
    std::shared_ptr<WindowState> s_;
};

// ---- render ----------------------------------------------------------------------------------

class WindowRenderer final : public RenderService {
public:
    explicit WindowRenderer(std::shared_ptr<WindowState> s) : s_(std::move(s)) {}

    // Draws one frame into the offscreen target in layers: cameras, overlays, then the inspector.
    // It then resolves, takes a due screenshot, copies to the window and swaps.
    void Render() override {
        WindowState& s = *s_;
        auto start = std::chrono::steady_clock::now();
        SDL_GL_MakeCurrent(s.window, s.gl);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(s.window, &w, &h);
        Screen::SetSize(w, h);
        GLint windowFbo = 0;
        // Asked for before Ensure rebinds framebuffers. The window's framebuffer isn't number 0 on
        // every platform, so it is looked up, not assumed.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFbo);
        if (!s.target.Ensure(w, h, s.options.msaaSamples)) {
            Log::Error("RENDER: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " frame target; frame skipped");
            // Leaves before an ImGui frame has begun, so nothing is left half open; a waiting
            // screenshot stays pending for a later frame.
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, s.target.drawFbo());

        s.scene.BeginFrame(w, h);
        for (Camera* cam : Camera::allCameras()) s.scene.DrawCamera(*cam);

        // Both backends prepare their input, size and GL objects before ImGui::NewFrame uses them.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        OverlayContext overlay;
        // ImGui's display size is in window units, as are the coordinates of its draw lists, so
        // overlays use it instead of the pixel size w × h.
        overlay.width = int(io.DisplaySize.x);
        overlay.height = int(io.DisplaySize.y);
        // The background list is drawn behind ImGui's windows, so the inspector appears on top of
        // the overlays.
        overlay.imguiDrawList = ImGui::GetBackgroundDrawList();
        overlay.imguiActive = true;
        DrawOverlays(overlay);
        if (gInspectorVisible && gInspectorAvailable) {
            if (!s.inspector) s.inspector = std::make_unique<Inspector>();
            const auto& st = s.scene.stats();
            // Read after the cameras have drawn, so the counts belong to this frame; the timing
            // arrays still end with the previous one.
            s.timings.drawCalls = st.drawCalls;
            s.timings.renderers = st.renderers;
            s.timings.cameras = st.cameras;
            s.inspector->Draw(s.timings);
        }
        ImGui::Render();
        glViewport(0, 0, w, h);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        s.target.Resolve();
        // Taken after the resolve, so the picture includes overlays and an open inspector. The
        // comparison is "at or after", so a request whose frame has passed is still served.
        if (gShot.pending && Time::frameCount >= gShot.frame) {
            // Resolve leaves the multisampled buffer bound for reading, and glReadPixels can't
            // read from that.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.fbo);
            gShot.saved = WritePng(gShot.file, w, h);
            if (gShot.saved) Log::Info("RENDER: screenshot saved to " + gShot.file.string());
            // Cleared after a failure too: each request gets one attempt, and the failure shows as
            // `done` without `saved`.
            gShot.pending = false;
            gShot.done = true;
        }
        s.target.Present(GLuint(windowFbo));
        // Measured before the swap, so renderMs leaves out the wait for vsync. frameMs runs from
        // one Render start to the next and so includes it.
        auto end = std::chrono::steady_clock::now();
        SDL_GL_SwapWindow(s.window);

        // Drops the oldest value, moves the rest down by one and puts the newest last. The forward
        // copy is valid despite the overlap because it moves towards the front.
        auto shift = [](float* a, float v) {
            std::copy(a + 1, a + FrameTimings::kFrames, a);
            a[FrameTimings::kFrames - 1] = v;
        };
        shift(s.timings.renderMs, std::chrono::duration<float, std::milli>(end - start).count());
        shift(s.timings.frameMs, std::chrono::duration<float, std::milli>(start - s.lastFrame).count());
        s.lastFrame = start;
    }

private:
    std::shared_ptr<WindowState> s_;
};

// The window's icon, drawn here so it needs no file: a light crosshair ring on dark olive,
// the game's mark on the menu's buttons.
void SetIcon(SDL_Window* window) {
    constexpr int kSize = 64;
    std::vector<Uint32> px(kSize * kSize);
    // The centre is 31.5, between pixels 31 and 32, which keeps the drawing symmetric on an
    // even-sized grid.
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Later tests paint over earlier ones. Pixel (0, 0) is about 44.5 from the centre and
            // stays transparent; (51, 31) is about 19.5 away and lands on the ring; (31, 31) is
            // about 0.7 away and becomes the red dot.
            const float dx = float(x) - c, dy = float(y) - c, r = std::sqrt(dx * dx + dy * dy);
            Uint32 argb = r < 31.5f ? 0xFF2E3A1Fu : 0x00000000u;                         // disc
            if (std::fabs(r - 20.f) < 2.5f) argb = 0xFFE8E2C8u;                           // ring
            if ((std::fabs(dx) < 1.6f || std::fabs(dy) < 1.6f) && r > 8.f && r < 29.f) argb = 0xFFE8E2C8u;  // cross
            if (r < 3.f) argb = 0xFFD9482Bu;                                              // red dot
            px[std::size_t(y * kSize + x)] = argb;
        }
    // The surface borrows `px` without copying, so the vector must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);  // copies the pixels
    SDL_FreeSurface(icon);
}

// Creates the window and context from the options. On failure whatever was made stays in `s`,
// whose destructor frees it.
bool OpenWindow(WindowState& s) {
    const WindowOptions& o = s.options;
    // Clears attributes left from earlier use. All of them must be set before the window is
    // created, because they decide its pixel format.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth, stencil and multisampling live in the frame target, not in the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int x = o.x == WindowOptions::kCentered ? int(SDL_WINDOWPOS_CENTERED) : o.x;
    const int y = o.y == WindowOptions::kCentered ? int(SDL_WINDOWPOS_CENTERED) : o.y;
    // A zero or negative size in the options becomes 1 pixel.
    s.window = SDL_CreateWindow(o.title.c_str(), x, y, std::max(o.width, 1), std::max(o.height, 1), flags);
    if (s.window) {
        SetIcon(s.window);
        s.gl = SDL_GL_CreateContext(s.window);
    }
    if (s.window && s.gl) return true;
    Log::Error(std::string("RENDER: cannot create an OpenGL ") + (o.gles ? "ES 3.0" : "3.3 core") + " window: " + SDL_GetError());
    return false;
}

}  // namespace

// Builds everything in a local shared state and publishes it only at the end. Each failure after
// the state exists just returns: the last owner goes, and its destructor undoes the steps already
// done.
bool InstallWindow(World& world, WindowOptions options) {
    if (!gWindow.expired()) {
        Log::Error("RENDER: a window is already open; one window at a time");
        return false;
    }
    // Comes before WindowState is made, so a failed start isn't paired with a quit in its
    // destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("RENDER: no video device: ") + SDL_GetError() +
                        " (set SDL_VIDEODRIVER=offscreen, or run under xvfb-run, to render without a display)");
        return false;
    }
    auto s = std::make_shared<WindowState>();
    s->options = options;
    if (!OpenWindow(*s)) return false;
    SDL_GL_MakeCurrent(s->window, s->gl);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    gRequested = {{options.width, options.height}, options.fullscreen, options.vsync};
    GamepadDevices::Start();
    // Until this is called TextureName returns 0, so it comes before the renderer is set up.
    RenderInternal::OnContextCreated();
    s->description = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                     reinterpret_cast<const char*>(glGetString(GL_VERSION));

    std::string error;
    if (!s->scene.Init(options.gles, error)) {
        Log::Error("RENDER: " + error);
        return false;
    }
    s->sceneReady = true;
    // Made now, not on first F1, so its log already holds the start-up lines when opened.
    s->inspector = std::make_unique<Inspector>();
    if (!InitImGui(*s)) {
        Log::Error("RENDER: cannot start ImGui's SDL2/OpenGL3 backends");
        return false;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s->window, &w, &h);
    // The real drawable size may differ from the one asked for, and both cameras and input need it
    // before the first frame.
    Screen::SetSize(w, h);
    InputFeed::WindowSize(w, h);
    // Combined with the existing flag, so availability granted before the window opened isn't
    // taken away by the options.
    SetInspectorAvailable(options.inspectorAvailable || gInspectorAvailable);
    Log::Info("RENDER: window " + std::to_string(w) + "x" + std::to_string(h) + " on " + s->description);

    gWindow = s;
    // From here on the two services keep the state alive; the local pointer goes away on return.
    world.Install(std::make_unique<WindowRenderer>(s));
    world.Install(std::make_unique<WindowInput>(s));
    return true;
}

bool WindowOpen() { return !gWindow.expired(); }

// ---- display settings --------------------------------------------------------------------------

namespace Display {

// Sizes for a settings menu, smallest area first and never empty. With a window they come from its
// display plus three common smaller sizes; without one, from a fixed list.
std::vector<Size> Resolutions() {
    std::vector<Size> out;
    auto add = [&out](Size z) {
        if (z.width < kMinimumSize.width || z.height < kMinimumSize.height) return;
        // A display lists one size several times, once per refresh rate, so duplicates are
        // dropped.
        if (std::find(out.begin(), out.end(), z) == out.end()) out.push_back(z);
    };
    auto s = gWindow.lock();
    // SDL returns a negative index on failure; display 0 is used then.
    const int display = s ? std::max(SDL_GetWindowDisplayIndex(s->window), 0) : 0;
    SDL_Rect bounds{};
    if (s && SDL_GetDisplayBounds(display, &bounds) == 0) {
        for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w <= bounds.w && m.h <= bounds.h) add({m.w, m.h});
        }
        for (Size z : {Size{1280, 720}, Size{1024, 576}, Size{960, 540}})
            if (z.width <= bounds.w && z.height <= bounds.h) add(z);
    } else {
        for (Size z : {Size{960, 540}, Size{1280, 720}, Size{1366, 768}, Size{1600, 900}, Size{1920, 1080}}) add(z);
    }
    // Covers a display too small to offer anything above the minimum.
    if (out.empty()) out.push_back({1280, 720});
    // Compares areas: 1024 × 576 is 589,824 and comes before 1280 × 720 at 921,600.
    std::sort(out.begin(), out.end(), [](Size a, Size b) { return a.width * a.height < b.width * b.height; });
    return out;
}

// Raises each side to the minimum and remembers the size even without a window. In full screen the
// window is left alone, and SetFullScreen(false) applies the remembered size later.
void SetWindowSize(Size size) {
    size.width = std::max(size.width, kMinimumSize.width);
    size.height = std::max(size.height, kMinimumSize.height);
    gRequested.size = size;
    auto s = gWindow.lock();
    if (!s) return;
    if (!gRequested.fullScreen) SDL_SetWindowSize(s->window, size.width, size.height);
    Log::Info("RENDER: window size " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

void SetFullScreen(bool on) {
    gRequested.fullScreen = on;
    auto s = gWindow.lock();
    if (!s) return;
    if (SDL_SetWindowFullscreen(s->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("RENDER: cannot ") + (on ? "enter" : "leave") + " full screen: " + SDL_GetError());
        return;
    }
    // The windowed size may have been changed while full screen was on, so it is applied on the
    // way back.
    if (!on) SDL_SetWindowSize(s->window, gRequested.size.width, gRequested.size.height);
}

void SetVsync(bool on) {
    gRequested.vsync = on;
    auto s = gWindow.lock();
    if (!s) return;
    // The swap interval belongs to the current context, so this window's context is made current
    // first.
    SDL_GL_MakeCurrent(s->window, s->gl);
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0)
        Log::Error(std::string("RENDER: the driver would not change vsync: ") + SDL_GetError());
}

Mode Requested() { return gRequested; }

// Returns false and leaves `out` untouched when no window is open.
bool CurrentPlacement(Placement& out) {
    auto s = gWindow.lock();
    if (!s) return false;
    const Uint32 flags = SDL_GetWindowFlags(s->window);
    out.fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_GetWindowPosition(s->window, &out.x, &out.y);
    SDL_GetWindowSize(s->window, &out.width, &out.height);
    if (out.fullScreen) {  // full screen covers the display: remember the windowed size instead
        out.width = gRequested.size.width;
        out.height = gRequested.size.height;
    }
    return true;
}

}  // namespace Display

// Hands over an instance ID instead of the pointer, with 0 for no selection. Does nothing without
// a window.
void RenderInternal::InspectorSelect(const Entity* go) {
    auto s = gWindow.lock();
    if (!s) return;
    if (!s->inspector) s->inspector = std::make_unique<Inspector>();
    s->inspector->Select(go ? go->GetInstanceID() : 0);
}

std::string GraphicsDescription() {
    auto s = gWindow.lock();
    return s ? s->description : std::string();
}

// Replaces a request still waiting and clears the last result, so ScreenshotDone speaks only of
// the newest one. Nothing is written until a Render reaches `frame`.
void RequestScreenshot(const std::filesystem::path& file, int frame) {
    gShot.file = file;
    gShot.frame = frame;
    gShot.pending = true;
    gShot.done = false;
    gShot.saved = false;
}

// True after a failed attempt as well; ScreenshotSaved tells the two apart.
bool ScreenshotDone() { return gShot.done; }
bool ScreenshotSaved() { return gShot.saved; }

void SetInspectorAvailable(bool available) {
    gInspectorAvailable = available;
    // Withdrawing the inspector also hides it, so making it available again later doesn't bring it
    // straight back.
    if (!available) gInspectorVisible = false;
}

void SetInspectorVisible(bool visible) { gInspectorVisible = visible && gInspectorAvailable; }
bool InspectorVisible() { return gInspectorVisible; }

namespace Fonts {
// Picks the loaded size nearest to the one asked for. The map runs from small to large and only a
// strictly smaller difference wins, so a size halfway between two gets the smaller font. Null
// without a window.
ImFont* Get(float pixelSize) {
    auto s = gWindow.lock();
    if (!s || s->fonts.empty()) return nullptr;
    ImFont* best = nullptr;
    float bestDiff = 1e9f;
    for (auto& [size, font] : s->fonts) {
        float d = std::fabs(size - pixelSize);
        if (d < bestDiff) { bestDiff = d; best = font; }
    }
    return best;
}
}  // namespace Fonts

}  // namespace vk
