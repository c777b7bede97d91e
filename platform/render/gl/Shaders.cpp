/*
 * Holds the GLSL text of four vertex and fragment pairs: meshes, water, sky and UI. Each string is
 * joined at compile time from the common header, any shared snippets and a raw literal, so the
 * header stays in front. The fog snippet declares its own uniforms, uCameraPosition among them,
 * and a shader that includes it must not declare them again. Each pair is tied together by the
 * names and types of its out and in variables, so these have to change on both sides at once.
 */
#include "platform/render/gl/Shaders.h"
#include "platform/render/gl/GLApi.h"   // BH_GLSL_HEADER

namespace Engine::GLShaders {

// Fog by distance from the camera. uFog: x mode (0 none, 1 linear, 2 exp, 3 exp²), y start, z end, w density.
#define BH_GLSL_FOG                                                                  \
    "uniform vec4 uFog;\n"                                                           \
    "uniform vec3 uFogColor;\n"                                                      \
    "uniform vec3 uCameraPosition;\n"                                                \
    "vec3 ApplyFog(vec3 color, vec3 world) {\n"                                      \
    "    float d = length(world - uCameraPosition);\n"                               \
    "    float keep = 1.0;\n"                                                        \
    "    if (uFog.x == 1.0) keep = clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);\n" \
    "    else if (uFog.x == 2.0) keep = exp(-uFog.w * d);\n"                        \
    "    else if (uFog.x == 3.0) keep = exp(-(uFog.w * d) * (uFog.w * d));\n"       \
    "    return mix(uFogColor, color, keep);\n"                                      \
    "}\n"

// The face's own normal from screen-space slopes of the position: the flat low-poly look, and a
// normal that faces the viewer on both sides of a double-sided face.
#define BH_GLSL_FLAT_NORMAL \
    "vec3 FlatNormal(vec3 world) { return normalize(cross(dFdy(world), dFdx(world))); }\n"

// The model matrix arrives as four column vectors in locations 4 to 7 and the tint in 8, so the
// instance attributes must be set up to match. vNormal is left at whatever length the matrix gives
// it; the fragment shader normalizes it.
const char* const meshVertex = BH_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;   // xy scale, zw offset
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor * iTint;
    vUV = aUV * uTextureTransform.xy + uTextureTransform.zw;
    gl_Position = uViewProjection * world;
}
)";

// Smooth normals are flipped on back faces so that both sides light correctly. uLightDirection
// must have unit length, as it goes into the dot product unscaled. The ambient factor runs from
// 1.0 for a face pointing up through 0.78 for a wall to 0.56 for one pointing down. Emission is
// added after lighting but before fog, so distance hides it too, while alpha is left unfogged.
// With linear fog from 10 to 50, a point at distance 20 keeps (50 - 20) / 40 = 0.75 of its colour.
const char* const meshFragment = BH_GLSL_HEADER BH_GLSL_FOG BH_GLSL_FLAT_NORMAL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform int uLit;
uniform int uFlat;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUV);
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        vec3 n = uFlat == 1 ? FlatNormal(vWorld) : normalize(gl_FrontFacing ? vNormal : -vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        // Sky light from above, a little bounce from below: faces turned from the sun keep their shape.
        vec3 ambient = uAmbient * (0.78 + 0.22 * n.y);
        rgb = base.rgb * (ambient + uLightColor * diffuse);
    }
    rgb += uEmission;
    fragColor = vec4(ApplyFog(rgb, vWorld), base.a);
}
)";

// The three weights add up to 1, so vCrest stays within -1 to 1 and the surface moves by at most
// uWave.x up or down. Phases come from world x and z, so separate meshes with the same uniforms
// meet without a step. A wave length of 4 gives trains about 4, 2.9 and 1.9 long; the lower bound
// of 0.01 keeps a zero length from dividing by zero.
const char* const waterVertex = BH_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform float uTime;
uniform vec3 uWave;   // height, length, speed
out vec3 vWorld;
out float vCrest;     // -1 trough .. 1 crest
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    float k = 6.2831853 / max(uWave.y, 0.01);
    float t = uTime * uWave.z * k;
    vec2 p = world.xz;
    // Three trains of waves from different directions, so the surface never repeats plainly.
    float h = 0.55 * sin(dot(p, vec2(0.94, 0.34)) * k + t)
            + 0.30 * sin(dot(p, vec2(-0.45, 0.89)) * k * 1.37 + t * 1.21 + 1.7)
            + 0.15 * sin(dot(p, vec2(0.21, -0.98)) * k * 2.11 + t * 1.63 + 4.1);
    vCrest = h;
    world.y += h * uWave.x;
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

const char* const waterFragment = BH_GLSL_HEADER BH_GLSL_FOG BH_GLSL_FLAT_NORMAL R"(
in vec3 vWorld;
in float vCrest;
uniform vec4 uDeep;
uniform vec4 uShallow;
uniform vec4 uHighlight;
uniform vec3 uSky;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = FlatNormal(vWorld);
    if (n.y < 0.0) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 4.0);
    float crest = clamp(vCrest * 0.5 + 0.5, 0.0, 1.0);
    vec4 body = mix(uDeep, uShallow, crest * 0.8);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 rgb = body.rgb * (uAmbient * 0.8 + uLightColor * (0.2 + 0.8 * diffuse));
    // Crests catch a little more light: soft, wide highlights that drift with the waves.
    rgb += uHighlight.rgb * uHighlight.a * 0.18 * smoothstep(0.55, 1.0, crest);
    rgb = mix(rgb, uSky, fresnel * 0.55);
    // A broad soft sheen and a tighter glint, both toned down: the light on calm water.
    vec3 halfway = normalize(-uLightDirection + toEye);
    float highlight = dot(n, halfway);
    float sheen = pow(max(highlight, 0.0), 24.0) * 0.35 + pow(max(highlight, 0.0), 180.0);
    rgb += uHighlight.rgb * uLightColor * sheen * uHighlight.a;
    float alpha = clamp(body.a + fresnel * 0.3 + sheen * 0.2, 0.0, 1.0);
    fragColor = vec4(ApplyFog(rgb, vWorld), alpha);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give the corners by bit shifts, for example id 1
// gives (4 - 1, 0 - 1) = (3, -1). With z equal to w the depth is 1.0, the far plane, so over a
// depth buffer cleared to 1 the test must accept equal values.
const char* const skyVertex = BH_GLSL_HEADER R"(
out vec2 vNdc;
void main() {
    // One triangle covering the viewport: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the pixel's point on the far plane back to world space and uses its direction from the
// camera. The two gradients both start at uHorizon, so they meet at y = 0, and the sign test keeps
// the base of pow from going negative. A larger uSunSize widens the disc and softens the glow: at
// 0.5 the disc's edge runs from 0.96 to 0.97 and the glow's exponent is 2. Zero leaves out both.
const char* const skyFragment = BH_GLSL_HEADER R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uSunSize;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float y = dir.y;
    vec3 rgb = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.55)) : mix(uHorizon, uBottom, pow(-y, 0.45));
    if (uSunSize > 0.0) {
        float s = max(dot(dir, -uLightDirection), 0.0);
        float disc = smoothstep(1.0 - uSunSize * 0.08, 1.0 - uSunSize * 0.06, s);
        float glow = pow(s, 1.0 / max(uSunSize, 1e-3)) * 0.35 + pow(s, 8.0) * 0.12;
        rgb += uLightColor * (glow + disc * 0.6);
    }
    fragColor = vec4(rgb, 1.0);
}
)";

// Positions go through uToClip alone, so that matrix decides which units and which y direction the
// UI lists use.
const char* const uiVertex = BH_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uToClip;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uToClip * vec4(aPosition, 1.0);
}
)";

// No light or fog is applied; with the white texture the vertex colour comes out unchanged.
const char* const uiFragment = BH_GLSL_HEADER R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

}  // namespace Engine::GLShaders
