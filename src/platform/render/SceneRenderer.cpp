// The 3D pass: for each camera a shadow map from the sun, the sky, lit opaque meshes,
// see-through meshes back to front, then unlit ribbons and sprites, then debug lines.
// Lighting is done in linear colour (inputs are sRGB and converted back on output) so
// that shading and fog blend as the eye expects.
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>  // Required for: every gl* call [OpenGL 3.3 core / ES 3.0]

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

#include "platform/object/Entity.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/GlowSprite.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderInternal.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Tracer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk {

// ---- shader bodies (shared by GL 3.3 core and GLES 3.0; the prefix picks the dialect) ------

namespace {

// Draws the 3D view of a frame with OpenGL, from the GLSL sources below to the draw calls. Init
// builds the programs, meshes and shadow map in a current context; after that BeginFrame gathers
// the scene once into lists in Impl, and DrawCamera runs the shadow, clear, lit and effects passes
// over those lists for each camera. A View holds what the passes of one camera share, such as the
// frustum, sun and fog. The lists keep plain pointers to components, so these must live until the
// frame's last DrawCamera. Shutdown needs the context still current.
const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUVScaleOffset;
uniform vec3 uBoxTiling;  // object scale / tile size; 0 = the mesh's UVs
uniform float uShadowNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vShadowPos;
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vWorldPos = wp.xyz;
    vNormal = n;
    vec2 uv = aUV;
    if (uBoxTiling.x > 0.0) {
        // Project along the face's main axis in the object's scaled frame; v runs down the
        // image as height rises, so streaks painted downward run down walls.
        vec3 p = aPos * uBoxTiling;
        vec3 a = abs(aNormal);
        uv = a.x >= a.y && a.x >= a.z ? vec2(p.z, -p.y) : (a.y >= a.z ? p.xz : vec2(p.x, -p.y));
    }
    vUV = uv * uUVScaleOffset.xy + uUVScaleOffset.zw;
    vShadowPos = uLightViewProj * vec4(wp.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * wp;
}
)";

// Works in linear light: uColor and the light colours arrive already converted, the texture is
// converted here, and the last line encodes back. The highlight exponent is 2^(10 * smoothness +
// 1), so 0.15 gives about 5.7 and 1 gives 2048; the factor ndl keeps highlights off faces turned
// from the sun. SunVisibility averages nine comparisons around the point and counts anything
// outside the map as lit. Emission is added after the fog mix, which is what lets glowing surfaces
// show through fog.
const char* kLitFS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uMainTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uSmoothness;
uniform int uPointCount;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform vec3 uFogColor;
uniform vec4 uFogParams;
uniform float uWaves;
uniform float uTime;
uniform vec3 uSkyReflect;
layout(location = 0) out vec4 fragColor;

// Slope of a few crossing travelling waves over the world's xz plane.
vec2 WaveSlope(vec2 q, float t) {
    vec2 g = vec2(0.0);
    g += vec2(0.80, 0.60) * cos(dot(q, vec2(0.80, 0.60)) * 0.55 + t * 1.3) * 0.8;
    g += vec2(-0.50, 0.87) * cos(dot(q, vec2(-0.50, 0.87)) * 1.30 + t * 2.1) * 0.5;
    g += vec2(0.20, -0.98) * cos(dot(q, vec2(0.20, -0.98)) * 2.90 + t * 3.0) * 0.3;
    g += vec2(0.96, 0.28) * cos(dot(q, vec2(0.96, 0.28)) * 6.10 + t * 4.4) * 0.18;
    return g;
}

float SunVisibility() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - 0.0004));
    return lit / 9.0;
}

float FogKeep(float dist) {
    int mode = int(uFogParams.x + 0.5);
    if (mode == 1) return clamp((uFogParams.w - dist) / max(uFogParams.w - uFogParams.z, 0.001), 0.0, 1.0);
    if (mode == 2) return clamp(exp(-uFogParams.y * dist), 0.0, 1.0);
    if (mode == 3) { float d = uFogParams.y * dist; return clamp(exp(-d * d), 0.0, 1.0); }
    return 1.0;
}

void main() {
    vec4 tex = texture(uMainTex, vUV);
    vec4 base = uColor * vec4(pow(tex.rgb, vec3(2.2)), tex.a);
    vec3 n = normalize(vNormal);
    if (uWaves > 0.0) {
        vec2 g = WaveSlope(vWorldPos.xz, uTime) * uWaves * 0.22;
        n = normalize(n + vec3(-g.x, 0.0, -g.y));
    }
    vec3 toSun = -uSunDir;
    float ndl = max(dot(n, toSun), 0.0);
    float vis = uShadowOn == 1 ? mix(1.0, SunVisibility(), uShadowStrength) : 1.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    vec3 h = normalize(toSun + toEye);
    float gloss = exp2(10.0 * uSmoothness + 1.0);
    float specular = pow(max(dot(n, h), 0.0), gloss) * uSmoothness * ndl;
    vec3 col = base.rgb * (ambient + uSunColor * ndl * vis) + uSunColor * specular * vis * 0.5;
    if (uWaves > 0.0) {
        // Water mirrors the sky more the flatter it is seen.
        float fres = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
        col = mix(col, uSkyReflect, clamp(fres * 0.8, 0.0, 0.8));
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorldPos;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
        col += base.rgb * uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * fall * fall;
    }
    col = mix(uFogColor, col, FogKeep(length(uCameraPos - vWorldPos)));
    col += uEmission;
    fragColor = vec4(pow(max(col, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
}
)";

// Position is enough here, read from the same attribute 0 as the lit program, so both can draw
// from one vertex array. The matrix has to be the one LitPass uploads as uLightViewProj, or the
// stored depths would not match the ones compared.
const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// The colour goes nowhere, as the shadow framebuffer has its draw buffer set to GL_NONE; the depth
// written by the rasteriser is the result.
const char* kDepthFS = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Makes one oversized triangle from the vertex number alone: ids 0, 1 and 2 become (-1, -1), (3,
// -1) and (-1, 3), which covers the whole screen without a vertex buffer or a diagonal seam.
const char* kSkyVS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Turns each pixel into a view ray by unprojecting its point on the far plane and subtracting the
// camera position. CloudField adds four layers of noise with weights 0.5, 0.25, 0.125 and 0.0625;
// dividing by their sum, 0.9375, brings the result back to 0..1. A cover of 0.45 starts clouds at
// a field value of 0.55 and makes them full at 0.83. The 0.12 added to y keeps the division finite
// at the horizon, where the clouds also fade out. Fog is strongest at the horizon and gone
// straight up.
const char* kSkyFS = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uFog;
uniform vec4 uClouds;      // cover 0..1, drift along x and z (layer units a second), time
uniform vec3 uCloudColor;
layout(location = 0) out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float CloudField(vec2 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) { v += a * Noise(p); p = p * 2.03 + vec2(1.7, 9.2); a *= 0.5; }
    return v / 0.9375;
}
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float y = dir.y;
    vec3 col = y >= 0.0 ? mix(uHorizon, uZenith, pow(y, 0.55)) : mix(uHorizon, uGround, clamp(-y * 5.0, 0.0, 1.0));
    float s = max(dot(dir, -uSunDir), 0.0);
    col += uSunColor * (pow(s, 900.0) * 6.0 + pow(s, 12.0) * 0.18) * step(-0.02, y);
    if (uClouds.x > 0.0 && y > 0.0) {
        // A flat layer overhead: its point along the view ray, drifting with the wind.
        vec2 p = dir.xz / (y + 0.12) * 1.6 + uClouds.yz * uClouds.w;
        float d = CloudField(p);
        float cover = smoothstep(1.0 - uClouds.x, 1.0 - uClouds.x + 0.28, d);
        // Thick middles shade darker than thin edges (one noise field: cheap on software GL).
        float lit = 1.0 - smoothstep(1.0 - uClouds.x + 0.1, 1.0, d) * 0.4;
        vec3 cloud = uCloudColor * lit + uSunColor * pow(s, 8.0) * 0.25;
        col = mix(col, cloud, cover * smoothstep(0.0, 0.18, y) * 0.92);
    }
    if (uFog.w > 0.5) col = mix(col, uFog.rgb, pow(1.0 - abs(y), 6.0));
    fragColor = vec4(pow(max(col, vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
}
)";

// There is no model matrix: EffectsPass builds its vertices in world space. The three locations
// must agree with the attribute pointers Init sets on dynVao.
const char* kUnlitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorldPos = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// uShape picks how alpha falls off: 1 fades from the centre of a sprite to its rim, 2 fades across
// a ribbon so that v = 0.5 keeps full alpha and v = 0 or 1 has none, and other values leave it
// flat. Vertex colours arrive as sRGB and are converted before the fog mix. The fog formulas
// repeat those of the lit shader; change both together, or effects will stand out against the
// meshes around them.
const char* kUnlitFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorldPos;
uniform int uShape;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec4 uFogParams;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uShape == 1) {
        float r = length(vUV * 2.0 - 1.0);
        c.a *= pow(clamp(1.0 - r, 0.0, 1.0), 1.5);
    } else if (uShape == 2) {
        c.a *= 1.0 - abs(vUV.y * 2.0 - 1.0);
    }
    if (c.a <= 0.003) discard;
    float keep = 1.0;
    float dist = length(uCameraPos - vWorldPos);
    int mode = int(uFogParams.x + 0.5);
    if (mode == 1) keep = clamp((uFogParams.w - dist) / max(uFogParams.w - uFogParams.z, 0.001), 0.0, 1.0);
    else if (mode == 2) keep = exp(-uFogParams.y * dist);
    else if (mode == 3) { float d = uFogParams.y * dist; keep = exp(-d * d); }
    vec3 lin = mix(uFogColor, pow(c.rgb, vec3(2.2)), keep);
    fragColor = vec4(pow(lin, vec3(1.0 / 2.2)), c.a);
}
)";

// This table is what Shaders hands out. Init names the source constants directly instead of
// walking the table, so a new program has to be added in both places.
const SceneRenderer::ShaderSource kShaders[] = {
    {"lit", kLitVS, kLitFS}, {"shadow depth", kDepthVS, kDepthFS}, {"sky", kSkyVS, kSkyFS}, {"unlit", kUnlitVS, kUnlitFS}};

// Texels along each side of the square shadow map. ShadowMatrix also divides by it to get the size
// of a texel in the scene, so texture, viewport and snapping stay in step.
constexpr int kShadowSize = 2048;
// Must equal the length of the uPointPosRange and uPointColor arrays in the lit fragment shader,
// which are written there as a plain 4.
constexpr int kMaxPointLights = 4;

// Converts sRGB to linear with a plain 2.2 power, so 0.5 becomes about 0.22. Negative channels are
// raised to 0, because a fractional power of a negative number is NaN; values above 1 pass through
// and stay bright. Alpha is not carried over, so callers that need it send it separately.
Vec3 Linear(Color c) { return {std::pow(std::max(c.r, 0.f), 2.2f), std::pow(std::max(c.g, 0.f), 2.2f), std::pow(std::max(c.b, 0.f), 2.2f)}; }

// The plane a*x + b*y + c*z + d = 0; the expression is positive on the inner side.
struct Plane4 {
    float a, b, c, d;
};

// Frustum planes of a clip matrix, pointing inward (GL clip conventions).
void FrustumPlanes(const Mat4& m, Plane4 out[6]) {
    auto row = [&](int r) { return Plane4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Plane4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane4 p, Plane4 q, float s) { return Plane4{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d}; };
    // A point is inside the clip volume when -w <= x <= w, and likewise for y and z. Written with
    // matrix rows, x >= -w is (r3 + r0) · p >= 0, and x <= w is (r3 - r0) · p >= 0. The six planes
    // therefore come out as left, right, bottom, top, near and far.
    out[0] = add(r3, r0, 1);
    out[1] = add(r3, r0, -1);
    out[2] = add(r3, r1, 1);
    out[3] = add(r3, r1, -1);
    out[4] = add(r3, r2, 1);
    out[5] = add(r3, r2, -1);
    for (int i = 0; i < 6; ++i) {
        // With a normal of unit length, the plane expression gives a distance in scene units,
        // which SphereVisible can compare with a radius. A zero normal is left alone to avoid
        // dividing by zero.
        float len = std::sqrt(out[i].a * out[i].a + out[i].b * out[i].b + out[i].c * out[i].c);
        if (len > 0) out[i] = {out[i].a / len, out[i].b / len, out[i].c / len, out[i].d / len};
    }
}

// Rejects a sphere only when it lies wholly behind one plane: a centre 2 units outside is kept
// with radius 3 and dropped with radius 1. Near the corners of the frustum a sphere that is really
// outside may still pass, which costs a draw call but loses nothing from the picture.
bool SphereVisible(const Plane4 planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r) return false;
    return true;
}

// Inverse-transpose of the upper 3×3 of `m` (normals under non-uniform scale), column-major.
void NormalMatrix(const Mat4& m, float out[9], float& det) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    // The sign of det goes back to the caller, since a negative one means a mirrored object. As an
    // example of the result, a scale of (2, 1, 1) has det 2 and cofactors 1, 2, 2 on the diagonal,
    // giving 0.5, 1, 1: normals lean away from the stretched axis, where the model matrix itself
    // would tilt them towards it.
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    float inv = std::fabs(det) > 1e-12f ? 1.f / det : 0.f;
    // cofactor matrix / det = inverse-transpose; stored column-major
    float cof[3][3] = {{(e * i - f * h), -(d * i - f * g), (d * h - e * g)},
                       {-(b * i - c * h), (a * i - c * g), -(a * h - b * g)},
                       {(b * f - c * e), -(a * f - c * d), (a * e - b * d)}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) out[col * 3 + r] = cof[r][col] * inv;
}

// Looks along +z: a depth of zNear maps to -1 and zFar to +1. zNear may be negative, which
// ShadowMatrix uses to take in casters behind its centre.
Mat4 Ortho(float halfW, float halfH, float zNear, float zFar) {
    Mat4 p;
    p.at(0, 0) = 1.f / halfW;
    p.at(1, 1) = 1.f / halfH;
    p.at(2, 2) = 2.f / (zFar - zNear);
    p.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return p;
}

// Returns a shader the caller must delete, or 0 with the driver's log in `error`, cut to what fits
// in 2048 bytes. `error` is left untouched on success.
GLuint Compile(GLenum kind, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// GL names of one uploaded mesh. It is a plain copyable value without a destructor, so copies
// share the same buffers and Shutdown deletes them through the `meshes` map. `radius` is in the
// mesh's own units and is scaled per object in BeginFrame.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    float radius = 0.f;
};

// Nine tightly packed floats, 36 bytes: position, uv, then colour in sRGB. Init describes this
// layout to GL with byte offsets 0, 12 and 20, so reordering the fields means changing those too.
struct UnlitVertex {
    float x, y, z, u, v, r, g, b, a;
};

}  // namespace

// GLSL wants #version before any other statement, so it leads the prefix and the bodies carry
// none. ES has no default precision for sampler2DShadow, which makes that line necessary for the
// lit shader.
std::string SceneRenderer::ShaderPrefix(bool gles) {
    // Precision statements are ES-only syntax in spirit; desktop 3.30 would accept them but
    // they are kept to the ES prefix so one body serves both unchanged.
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

// Returns a program the caller owns, or 0 with the reason in `error`. The paths that fail delete
// what was made so far, so a failed build leaves no GL objects behind.
unsigned SceneRenderer::BuildProgram(bool gles, const char* vertexBody, const char* fragmentBody, std::string& error) {
    std::string prefix = ShaderPrefix(gles);
    GLuint vs = Compile(GL_VERTEX_SHADER, prefix + vertexBody, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prefix + fragmentBody, error);
    if (!fs) { glDeleteShader(vs); return 0; }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Deleting an attached shader only marks it: GL keeps it as long as the program holds it and
    // frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // Link status is the verdict: a cached compile can report success for a shader that
    // then fails to link in an ES context.
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

const SceneRenderer::ShaderSource* SceneRenderer::Shaders(int& count) {
    count = int(sizeof kShaders / sizeof kShaders[0]);
    return kShaders;
}

// ---- the renderer ---------------------------------------------------------------------------

struct SceneRenderer::Impl {
    bool gles = false;
    GLuint lit = 0, depth = 0, sky = 0, unlit = 0;
    std::map<std::string, GpuMesh> meshes;
    // Bound for the sky triangle, which reads no attributes; a core profile context still refuses
    // to draw without a vertex array.
    GLuint emptyVao = 0;
    // A single white texel that stands in when a material has no usable texture: multiplying by
    // white leaves the colour as it is, so the lit shader needs no untextured variant.
    GLuint white = 0;
    // shadowFbo is 0 when the framebuffer could not be completed, and ShadowPass takes that as
    // shadows being off.
    GLuint shadowTex = 0, shadowFbo = 0;
    GLuint dynVao = 0, dynVbo = 0;
    // The framebuffer found bound at the start of the frame. It need not be 0, so the passes
    // return to this name and not to the default framebuffer.
    GLint screenFbo = 0;
    int width = 1, height = 1;

    // A renderer as it stood when the frame began. The matrix, centre and scale are copies, while
    // the material is read through `r` at draw time. `mesh` points into the `meshes` map, whose
    // elements do not move when others are added.
    struct Item {
        const MeshRenderer* r;
        const GpuMesh* mesh;
        Mat4 model;
        Vec3 centre;
        float radius;
        int layer;
        Vec3 scale;  // lengths of the model's axes
    };
    std::vector<Item> items;
    std::vector<const LineRenderer*> lines;
    std::vector<const Tracer*> tracers;
    std::vector<Billboard> sprites;
    std::vector<DebugLine> debugLines;
    Light* sun = nullptr;
    std::vector<const Light*> points;
    // Instance ids whose bad mesh name has been logged. BeginFrame does not clear it, so an object
    // is reported once and not in each frame.
    std::unordered_set<std::uint64_t> reportedMeshes;
    // Vertex list of EffectsPass, kept between calls so that its memory is reused from camera to
    // camera.
    std::vector<UnlitVertex> scratch;

    // Uniform locations of the lit program.
    struct {
        // Looked up once in Init because drawItem sets many of them for each mesh. A name the
        // linker dropped gives -1, which glUniform calls ignore.
        GLint model, normalMat, viewProj, lightViewProj, uvScaleOffset, shadowNormalOffset, color, emission, mainTex,
            sunDir, sunColor, ambientSky, ambientGround, cameraPos, smoothness, pointCount, pointPosRange, pointColor,
            shadowMap, shadowOn, shadowStrength, fogColor, fogParams, boxTiling, waves, time, skyReflect;
    } u{};

    GLint U(GLuint p, const char* n) { return glGetUniformLocation(p, n); }

    void UploadMesh(const std::string& name, const MeshData& m) {
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(float)), m.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ebo);
        // The element buffer binding is stored in the vertex array, so it has to be made while
        // g.vao is bound and must not be undone before the array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(), GL_STATIC_DRAW);
        // 32 bytes a vertex, in the order Builder::Vertex writes: position at byte 0, normal at
        // 12, uv at 24, for attributes 0, 1 and 2 of the lit shader.
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        g.indexCount = GLsizei(m.indices.size());
        g.radius = m.boundingRadius;
        meshes[name] = g;
    }

    // Leaves its vertex array bound; DrawCamera unbinds once after the last pass.
    void DrawMesh(const GpuMesh& m) {
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    }

    Mat4 ShadowMatrix(const Camera& cam, const Vec3& sunDir, float& texelWorld) {
        // Fit the part of the view frustum within the shadow distance into a sphere, then
        // look at it from the sun. Snapping the centre to whole texels keeps shadow edges
        // still while the camera moves.
        float n = cam.nearClipPlane, f = std::min(cam.farClipPlane, std::max(RenderSettings::shadowDistance, n + 1.f));
        // The eight corners of the frustum slice from n to f. With a shadow distance of 40 and a
        // far plane at 300 the slice ends at 40. A shadow distance below n + 1 is raised to that,
        // so that the slice keeps some depth, but f never passes the camera's own far plane.
        Vec3 corners[8];
        int k = 0;
        for (float z : {n, f})
            for (float x : {0.f, 1.f})
                for (float y : {0.f, 1.f}) corners[k++] = cam.ViewportToWorld({x, y, z});
        Vec3 centre;
        for (Vec3 c : corners) centre += c / 8.f;
        float radius = 0.f;
        for (Vec3 c : corners) radius = std::max(radius, Vec3::Distance(c, centre));
        // Rounding up keeps the texel size constant while the camera turns: tiny float changes in
        // the radius would otherwise resize the texels and defeat the snapping below. A radius of
        // 27.3 becomes 28, giving texels of 56 / 2048, about 0.027 units.
        radius = std::ceil(radius);
        // With the sun almost straight overhead, `up` would be nearly parallel to the view
        // direction and give no stable sideways axis, so `forward` takes its place.
        Quat rot = Quat::LookAlong(sunDir, std::fabs(sunDir.y) > 0.99f ? Vec3::forward() : Vec3::up());
        texelWorld = 2.f * radius / float(kShadowSize);
        // Snapping happens in the light's own axes, where x and y run along the rows and columns
        // of the map; z needs none because it only shifts depth. Afterwards the centre goes back
        // to world space to place the view.
        Vec3 local = Quat::Inverse(rot) * centre;
        local.x = std::floor(local.x / texelWorld) * texelWorld;
        local.y = std::floor(local.y / texelWorld) * texelWorld;
        centre = rot * local;
        Mat4 view = Mat4::Compose(centre, rot, Vec3::one()).inverse();
        // Casters up to 80 units sunward of the fitted sphere still throw shadows into it.
        return Ortho(radius, radius, -radius - 80.f, radius) * view;
    }
};

// Makes no GL calls, so a renderer may be built before there is a context; Init does the GL work.
SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr holding it requires. GL objects
// are not released by this but by Shutdown.
SceneRenderer::~SceneRenderer() = default;

// Stops at the first program that fails and returns false with its name and log in `error`; what
// was built before stays until Shutdown. An incomplete shadow framebuffer does not count as
// failure: it is logged and drawing goes on without shadows.
bool SceneRenderer::Init(bool gles, std::string& error) {
    Impl& s = *impl_;
    s.gles = gles;
    std::string err;
    s.lit = BuildProgram(gles, kLitVS, kLitFS, err);
    if (!s.lit) { error = "lit shader: " + err; return false; }
    s.depth = BuildProgram(gles, kDepthVS, kDepthFS, err);
    if (!s.depth) { error = "shadow shader: " + err; return false; }
    s.sky = BuildProgram(gles, kSkyVS, kSkyFS, err);
    if (!s.sky) { error = "sky shader: " + err; return false; }
    s.unlit = BuildProgram(gles, kUnlitVS, kUnlitFS, err);
    if (!s.unlit) { error = "unlit shader: " + err; return false; }

    auto& u = s.u;
    GLuint p = s.lit;
    u.model = s.U(p, "uModel"); u.normalMat = s.U(p, "uNormalMat"); u.viewProj = s.U(p, "uViewProj");
    u.lightViewProj = s.U(p, "uLightViewProj"); u.uvScaleOffset = s.U(p, "uUVScaleOffset");
    u.shadowNormalOffset = s.U(p, "uShadowNormalOffset"); u.color = s.U(p, "uColor"); u.emission = s.U(p, "uEmission");
    u.mainTex = s.U(p, "uMainTex"); u.sunDir = s.U(p, "uSunDir"); u.sunColor = s.U(p, "uSunColor");
    u.ambientSky = s.U(p, "uAmbientSky"); u.ambientGround = s.U(p, "uAmbientGround"); u.cameraPos = s.U(p, "uCameraPos");
    u.smoothness = s.U(p, "uSmoothness"); u.pointCount = s.U(p, "uPointCount"); u.pointPosRange = s.U(p, "uPointPosRange");
    u.pointColor = s.U(p, "uPointColor"); u.shadowMap = s.U(p, "uShadowMap"); u.shadowOn = s.U(p, "uShadowOn");
    u.shadowStrength = s.U(p, "uShadowStrength"); u.fogColor = s.U(p, "uFogColor"); u.fogParams = s.U(p, "uFogParams");
    u.boxTiling = s.U(p, "uBoxTiling"); u.waves = s.U(p, "uWaves"); u.time = s.U(p, "uTime"); u.skyReflect = s.U(p, "uSkyReflect");

    // The uploaded names become the keys BeginFrame looks up, so a renderer can draw only meshes
    // listed in kMeshNames.
    for (const char* name : MeshRenderer::kMeshNames) s.UploadMesh(name, *PrimitiveMesh(name));
    glGenVertexArrays(1, &s.emptyVao);

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter expects mipmaps. This texture has one level only, so without a
    // plain filter it would count as incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &s.shadowTex);
    glBindTexture(GL_TEXTURE_2D, s.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow lookup needs compare mode: it returns how far the reference depth is <=
    // the stored one, so 1 means lit. Linear filtering then applies to comparison results and
    // softens the edge, on top of the nine samples the shader takes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Remembered and bound again below, since the window may be drawing into a framebuffer of its
    // own.
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glGenFramebuffers(1, &s.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTex, 0);
    GLenum none = GL_NONE;
    // The framebuffer has depth but no colour attachment. Turning off the draw and read buffers
    // says so to GL; desktop drivers may otherwise report it as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RENDER: shadow map framebuffer incomplete; shadows are off");
        glDeleteFramebuffers(1, &s.shadowFbo);
        s.shadowFbo = 0;
    }

    glGenVertexArrays(1, &s.dynVao);
    glBindVertexArray(s.dynVao);
    glGenBuffers(1, &s.dynVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
    // glVertexAttribPointer records dynVbo in dynVao. EffectsPass can therefore refill the same
    // buffer for each camera, whatever its size, without describing the layout again.
    const GLsizei stride = sizeof(UnlitVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// Call while the context that made the objects is current. Names go back to 0 and the mesh map is
// emptied, so a second call deletes nothing and Init may run again in a new context.
void SceneRenderer::Shutdown() {
    Impl& s = *impl_;
    for (auto& [name, m] : s.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    s.meshes.clear();
    for (GLuint* p : {&s.lit, &s.depth, &s.sky, &s.unlit})
        if (*p) { glDeleteProgram(*p); *p = 0; }
    if (s.emptyVao) glDeleteVertexArrays(1, &s.emptyVao);
    if (s.dynVao) glDeleteVertexArrays(1, &s.dynVao);
    if (s.dynVbo) glDeleteBuffers(1, &s.dynVbo);
    if (s.white) glDeleteTextures(1, &s.white);
    if (s.shadowTex) glDeleteTextures(1, &s.shadowTex);
    if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
    s.emptyVao = s.dynVao = s.dynVbo = s.white = s.shadowTex = s.shadowFbo = 0;
}

// Run once a frame, before the first DrawCamera, with the target framebuffer bound. Scene lookups
// happen here and not per camera; layer and frustum tests wait for the passes, since these differ
// between cameras.
void SceneRenderer::BeginFrame(int width, int height) {
    Impl& s = *impl_;
    stats_ = {};
    // At least one pixel, so a minimised window cannot give an empty viewport.
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.screenFbo);

    s.items.clear();
    for (MeshRenderer* r : FindAll<MeshRenderer>()) {
        if (!r->enabled()) continue;
        auto it = s.meshes.find(r->mesh);
        if (it == s.meshes.end()) {
            // insert().second is true only the first time this id goes in.
            if (s.reportedMeshes.insert(r->GetInstanceID()).second)
                Log::Error("RENDER: " + RenderInternal::ObjectPath(r->entity()) + " names mesh '" + r->mesh +
                                "'; use one of Cube, Sphere, Capsule, Cylinder, Plane, Quad");
            continue;
        }
        Impl::Item item{r, &it->second, r->transform()->localToWorldMatrix(), {}, 0.f, r->entity()->layer, {}};
        const Mat4& m = item.model;
        // The translation column can serve as the centre because the built-in meshes are centred
        // on their local origin.
        item.centre = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
        float sx = Vec3{m.at(0, 0), m.at(1, 0), m.at(2, 0)}.length();
        float sy = Vec3{m.at(0, 1), m.at(1, 1), m.at(2, 1)}.length();
        float sz = Vec3{m.at(0, 2), m.at(1, 2), m.at(2, 2)}.length();
        // The largest axis scale is used for the whole sphere, so it still encloses the mesh under
        // uneven scaling: a cube has radius 0.866, and a scale of (1, 3, 2) makes it about 2.6.
        item.radius = it->second.radius * std::max({sx, sy, sz});
        item.scale = {sx, sy, sz};
        s.items.push_back(item);
    }
    stats_.renderers = int(s.items.size());

    s.lines.clear();
    for (LineRenderer* l : FindAll<LineRenderer>())
        if (l->enabled() && l->positions.size() >= 2) s.lines.push_back(l);
    s.tracers.clear();
    for (Tracer* t : FindAll<Tracer>())
        if (t->enabled()) s.tracers.push_back(t);
    s.sprites.clear();
    for (ParticleSystem* ps : FindAll<ParticleSystem>()) {
        int layer = ps->entity()->layer;
        for (const Particle& p : ps->particles()) {
            // Fade out over the last quarter of the life, so particles do not pop out of view.
            float left = p.lifetime > 0.f ? 1.f - p.age / p.lifetime : 1.f;
            float t = 1.f - left;
            Color tint = Color::Lerp(Color::white(), ps->colorAtEnd, t);
            Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
            // At age 1.75 of a 2 second life, `left` is 0.125 and alpha is halved; above a quarter
            // left, the clamp holds the factor at 1. A lifetime of 0 gives left = 1, so there is
            // no fade and no division by zero.
            c.a *= math::Clamp01(left * 4.f);
            s.sprites.push_back({p.position, p.size * math::LerpUnclamped(1.f, ps->sizeAtEnd, t), c, layer, ps->glow});
        }
    }
    for (GlowSprite* g : FindAll<GlowSprite>())
        if (g->enabled()) s.sprites.push_back(g->Sprite());
    Billboards::Collect(s.sprites);
    s.debugLines = DebugDraw::visible() ? DebugDraw::Current() : std::vector<DebugLine>{};

    s.sun = Light::Sun();
    s.points.clear();
    for (Light* l : FindAll<Light>())
        if (l->enabled() && l->type == LightType::Point && l->intensity > 0.f && l->range > 0.f) s.points.push_back(l);

    // Cameras that clear only depth (or nothing) must not show the last frame underneath.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.screenFbo));
    glViewport(0, 0, s.width, s.height);
    // glClear obeys the scissor box and the write masks. Any of these left over from other
    // drawing, such as the UI, would make the clear miss pixels or channels.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClearDepthf(1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// What every pass of one camera needs to know.
struct SceneRenderer::View {
    const Camera& cam;
    Vec3 camPos, camFwd;
    Mat4 viewProj;
    // In world space, as it is taken from the combined matrix; item centres can be tested without
    // being transformed.
    Plane4 frustum[6];
    const Light* sun;
    Vec3 sunDir, sunColor;     // direction the light travels; linear colour × intensity
    // Set by ShadowPass. While it is false, texelWorld stays 0 and LitPass switches the map off
    // for each mesh.
    bool shadows = false;
    Mat4 lightViewProj;
    float texelWorld = 0.f;       // shadow map texel size in scene units
    Vec3 fogColor;
    float fogParams[4];           // mode (0 none, 1 linear, 2 exp, 3 exp²), density, start, end

    View(const Camera& c, const Light* s) : cam(c), sun(s) {
        camPos = c.transform()->position();
        camFwd = c.transform()->forward();
        viewProj = c.projectionMatrix() * c.worldToCameraMatrix();
        FrustumPlanes(viewProj, frustum);
        // Without a sun the colour is zero, so this direction adds no light; it is there because
        // the shaders still compute with it and need a valid unit vector.
        sunDir = s ? s->transform()->forward().normalized() : Vec3{0.3f, -0.8f, 0.5f}.normalized();
        sunColor = s ? Linear(s->color) * s->intensity : Vec3{};
        fogColor = Linear(RenderSettings::fogColor);
        // Adds 1 so that 0 can mean no fog: Linear becomes 1, Exponential 2 and ExponentialSquared
        // 3. The lit and unlit shaders test for these numbers, so reordering FogMode would change
        // which formula runs.
        fogParams[0] = RenderSettings::fog ? float(int(RenderSettings::fogMode) + 1) : 0.f;
        fogParams[1] = RenderSettings::fogDensity;
        fogParams[2] = RenderSettings::fogStartDistance;
        fogParams[3] = RenderSettings::fogEndDistance;
    }
};

// The pass order is fixed. Shadows come first, as they use another framebuffer and LitPass samples
// their map. The clear prepares colour and depth, the meshes fill the depth, and the effects are
// tested against it last. The unbinding at the end keeps later GL code from changing this
// renderer's vertex array by accident.
void SceneRenderer::DrawCamera(const Camera& cam) {
    ++stats_.cameras;
    View v(cam, impl_->sun);
    ShadowPass(v);
    ClearPass(v);
    LitPass(v);
    EffectsPass(v);
    glBindVertexArray(0);
    glUseProgram(0);
}

void SceneRenderer::ShadowPass(View& v) {
    Impl& s = *impl_;
    // Any missing condition skips the pass before the framebuffer or viewport is touched.
    v.shadows = v.sun && v.sun->shadows && v.sun->shadowStrength > 0.f && s.shadowFbo && RenderSettings::shadowDistance > 0.f;
    if (!v.shadows) return;
    v.lightViewProj = s.ShadowMatrix(v.cam, v.sunDir, v.texelWorld);
    Plane4 lightFrustum[6];
    FrustumPlanes(v.lightViewProj, lightFrustum);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    // Depth writes must be on before the clear, since glClear leaves depth alone while the mask is
    // off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin quads and open planes cast from both sides
    // Pushes stored depths slightly away from the sun, more on steep faces, so that a lit surface
    // does not shadow itself through rounding. The lit shader helps with a shift along the normal
    // and a small depth bias; too much of these together detaches shadows from their objects.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(s.depth);
    glUniformMatrix4fv(glGetUniformLocation(s.depth, "uLightViewProj"), 1, GL_FALSE, v.lightViewProj.m);
    GLint modelLoc = glGetUniformLocation(s.depth, "uModel");
    // The alpha limit here is 0.5, while LitPass blends below 0.999: a material with alpha 0.7 is
    // drawn see-through but casts a full shadow. Culling uses the light's frustum, because an
    // object beside or behind the camera can throw its shadow into view.
    for (const Impl::Item& it : s.items) {
        // See-through surfaces cast no shadow; casters outside the view still may.
        if (!it.r->castShadows || it.r->material.color.a < 0.5f || !v.cam.cullingMask.Contains(it.layer)) continue;
        if (!SphereVisible(lightFrustum, it.centre, it.radius)) continue;
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, it.model.m);
        s.DrawMesh(*it.mesh);
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.screenFbo));
}

void SceneRenderer::ClearPass(View& v) {
    Impl& s = *impl_;
    // Needed after ShadowPass, which leaves the viewport at the size of the shadow map.
    glViewport(0, 0, s.width, s.height);
    glDepthMask(GL_TRUE);
    switch (v.cam.clearFlags) {
        case ClearMode::Skybox:
        case ClearMode::SolidColor: {
            Color bg = v.cam.backgroundColor;
            // The colour goes in unconverted: the shaders encode their output to sRGB themselves,
            // so the framebuffer holds sRGB values and a linear colour would look too dark here.
            glClearColor(bg.r, bg.g, bg.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours already there, so this camera's objects land on top of what earlier
        // cameras drew.
        case ClearMode::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case ClearMode::Nothing: break;
    }
    if (v.cam.clearFlags != ClearMode::Skybox) return;
    // The sky neither tests nor writes depth. It fills the background just cleared, and the meshes
    // drawn after it find the depth still at its farthest value.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(s.sky);
    Mat4 inv = v.viewProj.inverse();
    glUniformMatrix4fv(glGetUniformLocation(s.sky, "uInvViewProj"), 1, GL_FALSE, inv.m);
    glUniform3f(glGetUniformLocation(s.sky, "uCameraPos"), v.camPos.x, v.camPos.y, v.camPos.z);
    Vec3 z = Linear(RenderSettings::skyColor), h = Linear(RenderSettings::horizonColor), g = Linear(RenderSettings::groundColor);
    glUniform3f(glGetUniformLocation(s.sky, "uZenith"), z.x, z.y, z.z);
    glUniform3f(glGetUniformLocation(s.sky, "uHorizon"), h.x, h.y, h.z);
    glUniform3f(glGetUniformLocation(s.sky, "uGround"), g.x, g.y, g.z);
    glUniform3f(glGetUniformLocation(s.sky, "uSunDir"), v.sunDir.x, v.sunDir.y, v.sunDir.z);
    glUniform3f(glGetUniformLocation(s.sky, "uSunColor"), v.sunColor.x, v.sunColor.y, v.sunColor.z);
    glUniform4f(glGetUniformLocation(s.sky, "uFog"), v.fogColor.x, v.fogColor.y, v.fogColor.z, RenderSettings::fog ? 1.f : 0.f);
    // The time is wrapped in double before it becomes a float, so that the cloud drift stays
    // smooth after a long run, when a large float would advance in visible steps.
    glUniform4f(glGetUniformLocation(s.sky, "uClouds"), math::Clamp01(RenderSettings::cloudCover), RenderSettings::cloudWind.x,
                RenderSettings::cloudWind.y, float(std::fmod(double(Time::time), 20000.0)));
    Vec3 cc = Linear(RenderSettings::cloudColor);
    glUniform3f(glGetUniformLocation(s.sky, "uCloudColor"), cc.x, cc.y, cc.z);
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Turned back on for LitPass, whose solid meshes have to write depth.
    glDepthMask(GL_TRUE);
}

void SceneRenderer::LitPass(View& v) {
    Impl& s = *impl_;
    const Camera& cam = v.cam;
    // Points into s.items, so that list must not change during the pass.
    std::vector<const Impl::Item*> visible;
    for (const Impl::Item& it : s.items)
        if (cam.cullingMask.Contains(it.layer) && SphereVisible(v.frustum, it.centre, it.radius)) visible.push_back(&it);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Works together with glFrontFace: the meshes wind clockwise, against GL's default, and
    // drawItem sets the front face for each one. Without that, the near sides would be culled.
    glCullFace(GL_BACK);
    glUseProgram(s.lit);
    auto& u = s.u;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, v.viewProj.m);
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, v.lightViewProj.m);
    // Moves the lookup point one and a half shadow texels off the surface, so a texel lying across
    // a slope does not shade its own face. Tying it to texelWorld makes it grow when a larger
    // shadow distance makes texels coarser.
    glUniform1f(u.shadowNormalOffset, v.texelWorld * 1.5f);
    glUniform3f(u.sunDir, v.sunDir.x, v.sunDir.y, v.sunDir.z);
    glUniform3f(u.sunColor, v.sunColor.x, v.sunColor.y, v.sunColor.z);
    Vec3 ambSky = Linear(RenderSettings::ambientSkyColor) * RenderSettings::ambientIntensity;
    Vec3 ambGround = Linear(RenderSettings::ambientGroundColor) * RenderSettings::ambientIntensity;
    glUniform3f(u.ambientSky, ambSky.x, ambSky.y, ambSky.z);
    glUniform3f(u.ambientGround, ambGround.x, ambGround.y, ambGround.z);
    glUniform3f(u.cameraPos, v.camPos.x, v.camPos.y, v.camPos.z);
    glUniform3f(u.fogColor, v.fogColor.x, v.fogColor.y, v.fogColor.z);
    glUniform4fv(u.fogParams, 1, v.fogParams);
    glUniform1f(u.shadowStrength, v.sun ? math::Clamp01(v.sun->shadowStrength) : 0.f);
    glUniform1f(u.time, float(std::fmod(double(Time::time), 3600.0)));  // waves repeat hourly; floats stay precise
    // One average sky colour for water to mirror, 35% of the way from horizon to zenith. It is
    // mixed in sRGB first and converted afterwards.
    Vec3 sky = Linear(Color::Lerp(RenderSettings::horizonColor, RenderSettings::skyColor, 0.35f));
    glUniform3f(u.skyReflect, sky.x, sky.y, sky.z);
    glUniform1i(u.mainTex, 0);
    glUniform1i(u.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.shadowTex);
    // Unit 0 stays active, so the binds in drawItem swap the main texture and leave the shadow map
    // on unit 1 in place.
    glActiveTexture(GL_TEXTURE0);

    // The point lights nearest the camera that this camera's layers hold.
    std::vector<const Light*> points;
    for (const Light* l : s.points)
        if (cam.cullingMask.Contains(l->entity()->layer)) points.push_back(l);
    // Nearness is measured from the camera, not from each mesh, so one set of lights serves the
    // whole pass. Lights past the fourth are left out, even where a mesh stands right beside one.
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return Vec3::Distance(a->transform()->position(), v.camPos) < Vec3::Distance(b->transform()->position(), v.camPos);
    });
    if (points.size() > std::size_t(kMaxPointLights)) points.resize(kMaxPointLights);
    // Zero-filled because the full arrays are uploaded even with fewer lights; the shader reads
    // only the first uPointCount entries.
    float posRange[kMaxPointLights * 4] = {};
    float pcol[kMaxPointLights * 3] = {};
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec3 p = points[i]->transform()->position();
        Vec3 c = Linear(points[i]->color) * points[i]->intensity;
        // The fourth component is the range, which the shader divides by. BeginFrame has already
        // left out lights whose range is not above 0.
        posRange[i * 4 + 0] = p.x; posRange[i * 4 + 1] = p.y; posRange[i * 4 + 2] = p.z; posRange[i * 4 + 3] = points[i]->range;
        pcol[i * 3 + 0] = c.x; pcol[i * 3 + 1] = c.y; pcol[i * 3 + 2] = c.z;
    }
    glUniform1i(u.pointCount, int(points.size()));
    glUniform4fv(u.pointPosRange, kMaxPointLights, posRange);
    glUniform3fv(u.pointColor, kMaxPointLights, pcol);

    // Sets all that differs between meshes and draws one. It relies on the lit program being in
    // use and texture unit 0 active, and leaves blending and depth writes to the caller, so solid
    // and see-through meshes share it.
    auto drawItem = [&](const Impl::Item& it) {
        const Material& mat = it.r->material;
        float nm[9], det = 1.f;
        NormalMatrix(it.model, nm, det);
        // A mirrored transform turns the winding inside out.
        glFrontFace(det < 0.f ? GL_CCW : GL_CW);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, it.model.m);
        glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
        Vec3 c = Linear(mat.color);
        glUniform4f(u.color, c.x, c.y, c.z, mat.color.a);
        Vec3 e = Linear(mat.emissionColor);
        glUniform3f(u.emission, e.x, e.y, e.z);
        glUniform1f(u.smoothness, math::Clamp01(mat.smoothness));
        glUniform4f(u.uvScaleOffset, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x, mat.mainTextureOffset.y);
        // A wall scaled to 30 with tileSize 2 gets 15; as a cube spans 1 unit locally, the texture
        // repeats 15 times along it. The zero vector tells the vertex shader to use the mesh's own
        // UVs.
        Vec3 tiling = mat.tileSize > 0.f ? it.scale / mat.tileSize : Vec3{};
        glUniform3f(u.boxTiling, tiling.x, tiling.y, tiling.z);
        glUniform1f(u.waves, std::max(mat.waves, 0.f));
        glUniform1i(u.shadowOn, v.shadows && it.r->receiveShadows ? 1 : 0);
        // A material without a texture, or one whose image cannot be used, gives 0 here and falls
        // back to the white texel on the next line.
        GLuint tex = mat.mainTexture ? RenderInternal::TextureName(mat.mainTexture) : 0;
        glBindTexture(GL_TEXTURE_2D, tex ? tex : s.white);
        s.DrawMesh(*it.mesh);
        ++stats_.drawCalls;
    };

    glDisable(GL_BLEND);
    std::vector<const Impl::Item*> seeThrough;
    for (const Impl::Item* it : visible) {
        // Solid meshes are drawn straight away and the rest set aside: a see-through mesh drawn
        // early would blend with the background, not with the solid ones still to come.
        if (it->r->material.color.a < 0.999f) { seeThrough.push_back(it); continue; }
        drawItem(*it);
    }
    if (!seeThrough.empty()) {
        // Back to front, without depth writes, so nearer glass blends over farther glass.
        std::sort(seeThrough.begin(), seeThrough.end(), [&](const Impl::Item* a, const Impl::Item* b) {
            // Compares depth along the view direction at the centres, larger first. An order per
            // object is all this gives: the triangles within a mesh are not sorted.
            return Vec3::Dot(a->centre - v.camPos, v.camFwd) > Vec3::Dot(b->centre - v.camPos, v.camFwd);
        });
        glEnable(GL_BLEND);
        // Colour blends by alpha, while the alpha channel uses GL_ONE, so a target that was opaque
        // stays at 1: 0.3 + 1 * (1 - 0.3) = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Impl::Item* it : seeThrough) drawItem(*it);
        glDepthMask(GL_TRUE);
    }
    // The last mesh may have been mirrored, so the normal winding is set again.
    glFrontFace(GL_CW);
}

// Gathers ribbons, covering sprites, glowing sprites and debug lines into one list in that order,
// noting where each group ends, then uploads it once and draws each range with its own shape and
// blending. New geometry has to go in before its group's end is recorded. It uses the depth test
// as LitPass left it, so solid meshes hide effects behind them.
void SceneRenderer::EffectsPass(View& v) {
    Impl& s = *impl_;
    const Camera& cam = v.cam;
    const Vec3 camPos = v.camPos;
    std::vector<UnlitVertex>& out = s.scratch;
    out.clear();
    // A ribbon through `pts` whose flat side faces the camera at every point.
    auto ribbon = [&](const std::vector<Vec3>& pts, float w0, float w1, Color c0, Color c1) {
        float total = 0.f;
        for (std::size_t i = 1; i < pts.size(); ++i) total += Vec3::Distance(pts[i - 1], pts[i]);
        // Coincident points give no length to divide by and no direction to face, so nothing is
        // drawn.
        if (total <= 0.f) return;
        float run = 0.f;
        Vec3 prevL, prevR;
        Color prevC;
        float prevT = 0.f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (i > 0) run += Vec3::Distance(pts[i - 1], pts[i]);
            float t = run / total;
            // An inner point takes its direction from its two neighbours, so for A, B, C the
            // ribbon at B follows C - A and the joint has no gap. The end points use their single
            // neighbour.
            Vec3 dir = (i + 1 < pts.size() ? pts[i + 1] : pts[i]) - (i > 0 ? pts[i - 1] : pts[i]);
            // The cross product is perpendicular to both the ribbon and the line to the camera,
            // which turns the flat side to the viewer. The factor is half the width, because it is
            // applied to both sides.
            Vec3 side = Vec3::Cross(dir, camPos - pts[i]).normalized() * (math::LerpUnclamped(w0, w1, t) * 0.5f);
            Vec3 l = pts[i] - side, r = pts[i] + side;
            Color c = Color::Lerp(c0, c1, t);
            // The first point only sets the previous edge; each later one adds two triangles
            // between that edge and its own.
            if (i > 0) {
                UnlitVertex a{prevL.x, prevL.y, prevL.z, prevT, 0, prevC.r, prevC.g, prevC.b, prevC.a};
                UnlitVertex b{prevR.x, prevR.y, prevR.z, prevT, 1, prevC.r, prevC.g, prevC.b, prevC.a};
                UnlitVertex cc{r.x, r.y, r.z, t, 1, c.r, c.g, c.b, c.a};
                UnlitVertex d{l.x, l.y, l.z, t, 0, c.r, c.g, c.b, c.a};
                out.insert(out.end(), {a, b, cc, a, cc, d});
            }
            prevL = l; prevR = r; prevC = c; prevT = t;
        }
    };
    for (const LineRenderer* l : s.lines)
        if (cam.cullingMask.Contains(l->entity()->layer))
            ribbon(l->WorldPositions(), l->startWidth, l->endWidth, l->startColor, l->endColor);
    for (const Tracer* t : s.tracers) {
        if (!cam.cullingMask.Contains(t->entity()->layer)) continue;
        Color c = t->CurrentColor();
        if (c.a <= 0.f) continue;
        Vec3 a = t->transform()->position();
        Color tail = c;
        tail.a = 0.f;
        // Full colour at the object's position, fading to nothing `length` units ahead along its
        // forward axis.
        ribbon({a, a + t->transform()->forward() * t->length}, t->width, t->width, c, tail);
    }
    // Streaks are not tested against the culling mask, so each camera draws them. Alpha falls
    // evenly with age: after 0.05 s of a 0.2 s streak, 0.75 of it is left. The `from` end is
    // dimmed to 35% so the line looks stronger towards `to`.
    for (const Tracer::Streak& k : Tracer::LiveStreaks()) {
        Color c = k.color;
        if (k.seconds > 0.f) c.a *= 1.f - math::Clamp01((Time::time - k.bornAt) / k.seconds);
        Color head = c;
        head.a *= 0.35f;
        ribbon({k.from, k.to}, k.width, k.width, head, c);
    }
    const std::size_t ribbonEnd = out.size();

    // The largest size_t means no glowing sprite has been met yet. If it is still there after the
    // loop, it becomes spriteEnd, which leaves the glowing range empty and lets the covering range
    // take in each sprite.
    std::size_t glowStart = std::size_t(-1);
    if (!s.sprites.empty()) {
        // The corners are laid out along the camera's own right and up axes, so sprites lie
        // parallel to the screen and not tilted towards the eye.
        Vec3 right = cam.transform()->right(), up = cam.transform()->up();
        std::vector<const Billboard*> order;
        for (const Billboard& b : s.sprites)
            if (cam.cullingMask.Contains(b.layer)) order.push_back(&b);
        // Covering sprites back to front, then glowing ones (adding light needs no order).
        std::stable_sort(order.begin(), order.end(), [&](const Billboard* a, const Billboard* b) {
            // Puts covering sprites before glowing ones. Two glowing sprites count as equal, as
            // the sort needs a consistent rule, and stable_sort keeps them in their listed order.
            if (a->glow != b->glow) return b->glow;
            if (a->glow) return false;
            return Vec3::Dot(a->position - camPos, v.camFwd) > Vec3::Dot(b->position - camPos, v.camFwd);
        });
        for (const Billboard* b : order) {
            if (b->glow && glowStart == std::size_t(-1)) glowStart = out.size();
            Vec3 rx = right * (b->size * 0.5f), uy = up * (b->size * 0.5f);
            Vec3 p0 = b->position - rx - uy, p1 = b->position + rx - uy, p2 = b->position + rx + uy, p3 = b->position - rx + uy;
            Color c = b->color;
            UnlitVertex a{p0.x, p0.y, p0.z, 0, 0, c.r, c.g, c.b, c.a}, bb{p1.x, p1.y, p1.z, 1, 0, c.r, c.g, c.b, c.a};
            UnlitVertex cc{p2.x, p2.y, p2.z, 1, 1, c.r, c.g, c.b, c.a}, d{p3.x, p3.y, p3.z, 0, 1, c.r, c.g, c.b, c.a};
            out.insert(out.end(), {a, bb, cc, a, cc, d});
        }
    }
    std::size_t spriteEnd = out.size();
    if (glowStart == std::size_t(-1)) glowStart = spriteEnd;

    for (const DebugLine& l : s.debugLines) {
        Color c = l.color;
        out.push_back({l.a.x, l.a.y, l.a.z, 0, 0.5f, c.r, c.g, c.b, c.a});
        out.push_back({l.b.x, l.b.y, l.b.z, 1, 0.5f, c.r, c.g, c.b, c.a});
    }
    if (out.empty()) return;

    glUseProgram(s.unlit);
    glUniformMatrix4fv(glGetUniformLocation(s.unlit, "uViewProj"), 1, GL_FALSE, v.viewProj.m);
    glUniform3f(glGetUniformLocation(s.unlit, "uCameraPos"), camPos.x, camPos.y, camPos.z);
    glUniform3f(glGetUniformLocation(s.unlit, "uFogColor"), v.fogColor.x, v.fogColor.y, v.fogColor.z);
    glUniform4fv(glGetUniformLocation(s.unlit, "uFogParams"), 1, v.fogParams);
    GLint shape = glGetUniformLocation(s.unlit, "uShape");
    glBindVertexArray(s.dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
    // Replaces the buffer's whole contents for each camera, because ribbons and sprites are built
    // to face that camera. Giving GL a new store also lets the driver avoid waiting for the
    // previous draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(out.size() * sizeof(UnlitVertex)), out.data(), GL_STREAM_DRAW);
    // Ribbons and sprites have no fixed winding as seen from the camera, so culling could remove
    // some of them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Effects are hidden by solid meshes but do not write depth, or the clear edge of one sprite
    // would cut holes into the next.
    glDepthMask(GL_FALSE);
    // Draws one range of the shared buffer and skips an empty one, so groups without content cost
    // no draw call.
    auto draw = [&](int shapeKind, GLenum mode, std::size_t from, std::size_t to) {
        if (to <= from) return;
        glUniform1i(shape, shapeKind);
        glDrawArrays(mode, GLint(from), GLsizei(to - from));
        ++stats_.drawCalls;
    };
    draw(2, GL_TRIANGLES, 0, ribbonEnd);           // soft-edged ribbons
    draw(1, GL_TRIANGLES, ribbonEnd, glowStart);   // round soft sprites
    // Adds colour times alpha to the picture and takes nothing away, so overlapping glows get
    // brighter. The second pair, GL_ZERO and GL_ONE, leaves the target's alpha unchanged.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    draw(1, GL_TRIANGLES, glowStart, spriteEnd);   // glowing ones add their light
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    draw(0, GL_LINES, spriteEnd, out.size());      // debug lines
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace vk
