// Draws the canvases with Dear ImGui draw lists: images as textured or plain triangles
// (fills included), texts with the atlas fonts, wrapped and aligned in their rectangles.
// UI coordinates have their origin at the bottom-left; ImGui's is the top-left.
#include "platform/ui/UiDrawer.h"

#include <imgui.h>  // Required for: ImDrawList, ImFont [Used in DrawImage(), DrawText()]

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/render/Overlay.h"
#include "platform/render/RenderInternal.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageFill.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vk {

namespace {

ImU32 ToImColor(Color c, float alpha) {
    auto b = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

struct Painter {
    ImDrawList* dl;
    float screenHeight;
    ImVec2 ToIm(Vec2 p) const { return ImVec2(p.x, screenHeight - p.y); }
};

Rect FitAspect(Rect r, Vec2 spriteSize) {
    if (spriteSize.x <= 0.f || spriteSize.y <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
    float aspect = spriteSize.x / spriteSize.y;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return Rect(r.center().x - w * 0.5f, r.y, w, r.height);
    }
    float h = r.width / aspect;
    return Rect(r.x, r.center().y - h * 0.5f, r.width, h);
}

void DrawImage(const Painter& p, const UiSystem::Element& e, const Image& img) {
    Rect r = e.rect;
    const Sprite& sprite = img.sprite;
    if (img.preserveAspect && sprite) r = FitAspect(r, sprite.rect().size());

    std::vector<Vec2> tris;
    if (img.type == Image::Type::Filled) {
        tris = ImageFill::Triangles(r, img.fillShape, img.fillStart, img.fillFraction, img.fillClockwise);
    } else {
        tris = {r.min(), {r.xMin(), r.yMax()}, r.max(), r.min(), r.max(), {r.xMax(), r.yMin()}};
    }
    if (tris.empty()) return;
    ImU32 col = ToImColor(img.drawColor(), e.alpha);
    if ((col >> IM_COL32_A_SHIFT) == 0) return;

    void* tex = sprite ? RenderInternal::ImGuiTexture(sprite.texture()) : nullptr;
    if (!tex) {
        // No picture (or one that cannot be drawn): the rectangle in the image's colour.
        // Without anti-aliased fringes: they would overlap along the triangles' shared edges
        // as visible seams, and spill past the rectangle.
        ImDrawListFlags saved = p.dl->Flags;
        p.dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
            p.dl->AddTriangleFilled(p.ToIm(e.toScreen.TransformPoint(Vec3(tris[i])).xy()),
                                    p.ToIm(e.toScreen.TransformPoint(Vec3(tris[i + 1])).xy()),
                                    p.ToIm(e.toScreen.TransformPoint(Vec3(tris[i + 2])).xy()), col);
        p.dl->Flags = saved;
        return;
    }
    // Texture coordinates: the sprite's part of the texture (bottom-left origin in pixels),
    // with ImGui's v running down from the top row.
    Rect sr = sprite.rect();
    float tw = float(std::max(1, sprite.texture().width())), th = float(std::max(1, sprite.texture().height()));
    float u0 = sr.xMin() / tw, u1 = sr.xMax() / tw;
    float vBottom = 1.f - sr.yMin() / th, vTop = 1.f - sr.yMax() / th;
    p.dl->PushTextureID(static_cast<ImTextureID>(tex));
    p.dl->PrimReserve(int(tris.size()), int(tris.size()));
    for (Vec2 q : tris) {
        float nx = r.width > 0.f ? (q.x - r.xMin()) / r.width : 0.f;
        float ny = r.height > 0.f ? (q.y - r.yMin()) / r.height : 0.f;
        ImVec2 uv(u0 + (u1 - u0) * nx, vBottom + (vTop - vBottom) * ny);
        p.dl->PrimVtx(p.ToIm(e.toScreen.TransformPoint(Vec3(q)).xy()), uv, col);
    }
    p.dl->PopTextureID();
}

// Splits text into drawn lines: at "\n", and (when wrapping) where a word would cross `wrapWidth`.
std::vector<std::string_view> LayoutLines(const ImFont* font, float px, std::string_view text, float wrapWidth) {
    std::vector<std::string_view> lines;
    float scale = px / font->FontSize;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (wrapWidth > 0.f && !para.empty()) {
            const char* b = para.data();
            const char* end = para.data() + para.size();
            while (b < end) {
                const char* cut = font->CalcWordWrapPositionA(scale, b, end, wrapWidth);
                if (cut <= b) cut = b + 1;  // a word wider than the rectangle: one glyph per line
                lines.emplace_back(b, std::size_t(cut - b));
                b = cut;
                while (b < end && *b == ' ') ++b;
            }
        } else {
            lines.push_back(para);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

void DrawText(const Painter& p, const UiSystem::Element& e, const Text& t) {
    if (t.text.empty()) return;
    // Screen box of the rectangle, and the vertical scale of the canvas for the font size.
    const Rect& r = e.rect;
    Vec2 c[4] = {e.toScreen.TransformPoint({r.xMin(), r.yMin(), 0}).xy(), e.toScreen.TransformPoint({r.xMin(), r.yMax(), 0}).xy(),
                    e.toScreen.TransformPoint({r.xMax(), r.yMax(), 0}).xy(), e.toScreen.TransformPoint({r.xMax(), r.yMin(), 0}).xy()};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& q : c) { x0 = std::min(x0, q.x); x1 = std::max(x1, q.x); y0 = std::min(y0, q.y); y1 = std::max(y1, q.y); }
    float scale = e.toScreen.TransformDirection({0, 1, 0}).length();
    float px = float(t.fontSize) * scale;
    if (px < 1.f) return;
    ImFont* font = Fonts::Get(px);
    if (!font) return;
    ImU32 col = ToImColor(t.drawColor(), e.alpha);
    if ((col >> IM_COL32_A_SHIFT) == 0) return;

    float width = x1 - x0;
    auto lines = LayoutLines(font, px, t.text, t.horizontalOverflow == HorizontalWrapMode::Wrap ? width : 0.f);
    float lineHeight = px * t.lineSpacing;
    float blockHeight = lineHeight * float(lines.size());
    int a = int(t.alignment);
    int column = a % 3, row = a / 3;  // TextAnchor runs Upper/Middle/Lower × Left/Center/Right
    // ImGui y grows downward; the top of the box is screen y1.
    float top = p.screenHeight - y1;
    float boxHeight = y1 - y0;
    float y = row == 0 ? top : row == 1 ? top + (boxHeight - blockHeight) * 0.5f : top + boxHeight - blockHeight;
    for (std::string_view line : lines) {
        float w = font->CalcTextSizeA(px, FLT_MAX, 0.f, line.data(), line.data() + line.size()).x;
        float x = column == 0 ? x0 : column == 1 ? x0 + (width - w) * 0.5f : x1 - w;
        p.dl->AddText(font, px, ImVec2(std::round(x), std::round(y)), col, line.data(), line.data() + line.size());
        y += lineHeight;
    }
}

}  // namespace

void DrawUiOverlay(UiSystem& ui, OverlayContext& context) {
    auto* dl = static_cast<ImDrawList*>(context.imguiDrawList);
    if (!dl) return;
    Painter p{dl, float(context.height)};
    for (const UiSystem::Element& e : ui.CollectElements()) {
        if (auto* img = dynamic_cast<const Image*>(e.graphic)) DrawImage(p, e, *img);
        else if (auto* txt = dynamic_cast<const Text*>(e.graphic)) DrawText(p, e, *txt);
    }
}

}  // namespace vk
