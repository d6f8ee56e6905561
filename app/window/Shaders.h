#pragma once
// GLSL sources of the renderer, in the subset GLSL 3.30 core and GLSL ES 3.00 share
// (ShaderProgram prepends the #version line).
namespace lk::shaders {

// Meshes: one directional light plus ambient, or flat colour when uLit is 0.
// Lighting is worked out per vertex: the diffuse term of a flat face is the same at
// every vertex, and on the smooth low-poly characters per-vertex and per-pixel
// diffuse look alike, while the fragment shader shrinks to one interpolated colour
// (times the texture in the textured variant, kMeshTexturedDefine put in front of
// both sources). Untextured materials take the variant without a texture fetch;
// they are most of the screen and, on a software rasteriser, filled pixels are most
// of the frame's cost.
inline constexpr const char* kMeshTexturedDefine = "#define TEXTURED 1\n";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDirection;  // the way the light travels, world space, unit length
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
  vec4 base = uColor * aColor;
  vec3 normal = uNormalMatrix * aNormal;
  float len = length(normal);
  // A mesh without normals has nothing to shade by; it shows its plain colour.
  if (uLit != 0 && len > 1e-4) {
    float diffuse = max(dot(normal / len, -uLightDirection), 0.0);
    base.rgb *= uAmbient + uLightColor * diffuse;
  }
  vColor = base;
#ifdef TEXTURED
  vUv = aUv;
#endif
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  fragColor = vColor * texture(uTexture, vUv);
#else
  fragColor = vColor;
#endif
}
)";

// Blob shadows: a square on the floor, built from gl_VertexID (no vertex buffer;
// drawn as a 4-vertex strip), darkest under its centre and fading smoothly to
// nothing at its rim. Analytic, so it samples no texture.
inline constexpr const char* kBlobVertex = R"(
uniform mat4 uViewProjection;
uniform vec4 uBlob;  // xyz centre on the floor, w radius
out vec2 vLocal;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vLocal = corner;
  gl_Position = uViewProjection * vec4(uBlob.xyz + vec3(corner.x, 0.0, corner.y) * uBlob.w, 1.0);
}
)";

inline constexpr const char* kBlobFragment = R"(
in vec2 vLocal;
uniform float uStrength;  // alpha at the centre
out vec4 fragColor;
void main() {
  float fade = clamp(1.0 - dot(vLocal, vLocal), 0.0, 1.0);
  fragColor = vec4(0.0, 0.0, 0.0, uStrength * fade * fade);
}
)";

// Interface quads and particle billboards: positions already in clip space for the
// interface (through uProjection) or world space for particles, tinted texture.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

// Quads of a plain colour (kSpriteUntexturedDefine in front) skip the texture fetch: a
// filtered fetch is most of the cost of a filled pixel on a software rasteriser.
inline constexpr const char* kSpriteUntexturedDefine = "#define UNTEXTURED 1\n";

inline constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef UNTEXTURED
  fragColor = vColor;
#else
  fragColor = vColor * texture(uTexture, vUv);
#endif
}
)";

// The 3D view drawn at a lower resolution, stretched over the whole window: one
// triangle past the corners from gl_VertexID (no vertex buffer), sampled with the
// linear filter. Each window pixel's centre maps to the same spot of the view, so the
// picture keeps its place and is only softer.
inline constexpr const char* kUpscaleVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  vUv = corner * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

// Every program the renderer links, with what goes in front of both of its sources.
// The shader check in the tests compiles exactly these, through the same preamble.
struct ProgramSource {
  const char* name;
  const char* define;  // "", kMeshTexturedDefine or kSpriteUntexturedDefine
  const char* vertex;
  const char* fragment;
};

inline constexpr ProgramSource kMesh{"mesh", "", kMeshVertex, kMeshFragment};
inline constexpr ProgramSource kMeshTextured{"textured mesh", kMeshTexturedDefine, kMeshVertex,
                                             kMeshFragment};
inline constexpr ProgramSource kBlob{"blob shadow", "", kBlobVertex, kBlobFragment};
inline constexpr ProgramSource kSprite{"sprite", "", kSpriteVertex, kSpriteFragment};
inline constexpr ProgramSource kSpriteUntextured{"untextured sprite", kSpriteUntexturedDefine, kSpriteVertex,
                                                 kSpriteFragment};
inline constexpr ProgramSource kUpscale{"upscaled view", "", kUpscaleVertex, kUpscaleFragment};
inline constexpr ProgramSource kPrograms[] = {kMesh,   kMeshTextured,     kBlob,
                                              kSprite, kSpriteUntextured, kUpscale};

}  // namespace lk::shaders
