#include "engine/render/lit_programs.h"

#include <string>

namespace engine {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
  mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
  // Inverse-transpose of a rotation-and-scale matrix: divide by the squared axis scales.
  vec3 s2 = vec3(dot(aWorld0.xyz, aWorld0.xyz), dot(aWorld1.xyz, aWorld1.xyz), dot(aWorld2.xyz, aWorld2.xyz));
  vNormal = mat3(world) * (aNormal / max(s2, vec3(1e-12)));
  vUv = aUv;
  vec4 w = world * vec4(aPos, 1.0);
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
}
)";

// Compiled behind a block of #defines (LIT, TEXTURED, SHADOW, POINTS, CONTACT, PATTERN).
const char* kFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // position, range
uniform vec3 uPointColor[4];
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowStrength;
uniform float uShadowOffset;  // world units along the normal, against acne
uniform float uShadowTexel;   // one texel of the map in its uv units
uniform vec4 uShadowRect;     // u0, v0, u1, v1: where casters may lie; lit outside
uniform vec4 uPatternColor;
uniform float uPatternScale;
uniform float uContactFade;   // metres
uniform sampler2D uDepthTex;
uniform vec4 uViewport;       // window pixels: x, y, width, height
uniform vec3 uDepthParams;    // near, far, pixels per metre at 1 m
out vec4 fragColor;

#if CONTACT
float linearDepth(float d) {
  float n = uDepthParams.x, f = uDepthParams.y;
  return 2.0 * n * f / (f + n - (d * 2.0 - 1.0) * (f - n));
}

// 1 where another surface lies within uContactFade of this one: screen neighbours whose depth
// is close to ours are close in the world too.
float contact() {
  vec2 uv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
  float own = linearDepth(gl_FragCoord.z);
  float radius = clamp(uContactFade * uDepthParams.z / own, 1.0, 40.0);
  float near = 0.0;
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 0.7853982 + 0.3926991;
    for (int ring = 1; ring <= 2; ++ring) {
      float r = float(ring) * 0.5;
      vec2 o = vec2(cos(a), sin(a)) * radius * r / uViewport.zw;
      float d = texture(uDepthTex, uv + o).r;
      if (d >= 1.0) continue;
      float gap = abs(linearDepth(d) - own) + uContactFade * r * 0.5;
      near = max(near, 1.0 - gap / uContactFade);
    }
  }
  return clamp(near, 0.0, 1.0);
}
#endif

#if PATTERN != 0
float pattern() {
  vec2 p = vWorld.xz / uPatternScale;
  vec2 fw = max(fwidth(p), vec2(1e-4));
#if PATTERN == 1
  vec2 toLine = abs(fract(p + 0.5) - 0.5);
  vec2 on = 1.0 - smoothstep(vec2(0.03) - fw, vec2(0.03) + fw, toLine);
  return max(on.x, on.y);
#else
  vec2 edge = smoothstep(-fw, fw, fract(p) - 0.5) * 2.0 - 1.0;
  return 0.5 - 0.5 * edge.x * edge.y;
#endif
}
#endif

#if SHADOW
float sunShadow(vec3 n) {
  vec4 s = uLightViewProj * vec4(vWorld + n * uShadowOffset, 1.0);
  vec3 q = s.xyz / s.w * 0.5 + 0.5;
  if (q.x < uShadowRect.x || q.x > uShadowRect.z || q.y < uShadowRect.y || q.y > uShadowRect.w || q.z > 1.0) return 1.0;
  // Four filtered taps (each compares 2 x 2 texels): a soft edge some three texels wide.
  vec2 o = vec2(0.75 * uShadowTexel);
  float lit = texture(uShadowMap, vec3(q.xy + vec2(-o.x, -o.y), q.z)) + texture(uShadowMap, vec3(q.xy + vec2(o.x, -o.y), q.z)) +
              texture(uShadowMap, vec3(q.xy + vec2(-o.x, o.y), q.z)) + texture(uShadowMap, vec3(q.xy + o, q.z));
  return lit * 0.25;
}
#endif

void main() {
#if TEXTURED
  // Textures are stored top row first; uv (0,0) is the image's bottom-left.
  vec4 tex = texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
#else
  vec4 tex = vec4(1.0);
#endif
#if CONTACT
  float fade = contact();
  vec4 base = uColor * mix(tex, vec4(1.0), fade);
#else
  float fade = 0.0;
  vec4 base = uColor * tex;
#endif
  vec3 c = base.rgb;
#if PATTERN != 0
  c = mix(c, uPatternColor.rgb, uPatternColor.a * pattern() * (1.0 - fade));
#endif
#if LIT
  vec3 n = normalize(vNormal);
  vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5);
  float sun = max(dot(n, uToLight), 0.0);
#if SHADOW
  if (sun > 0.0) sun *= 1.0 - uShadowStrength * (1.0 - sunShadow(n));
#endif
  light += uLightColor * sun;
#if POINTS
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPos[i].xyz - vWorld;
    float d = length(toLight);
    float fall = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i] * (fall * fall) * max(dot(n, toLight / max(d, 1e-4)), 0.0);
  }
#endif
  c *= light;
#endif
  fragColor = vec4(c, base.a);
}
)";

std::string fragmentFor(const LitFeatures& f) {
  auto flag = [](const char* name, bool on) { return std::string("#define ") + name + (on ? " 1\n" : " 0\n"); };
  return "#version 300 es\n" + flag("LIT", f.lit) + flag("TEXTURED", f.textured) + flag("SHADOW", f.lit && f.shadow) +
         flag("POINTS", f.lit && f.points) + flag("CONTACT", f.contact) +
         "#define PATTERN " + std::to_string(static_cast<int>(f.pattern)) + "\n" + kFragment;
}

}  // namespace

int LitFeatures::index() const {
  int p = static_cast<int>(pattern);
  return (lit ? 1 : 0) | (textured ? 2 : 0) | (lit && shadow ? 4 : 0) | (lit && points ? 8 : 0) | (contact ? 16 : 0) |
         (p >= 0 && p < 3 ? p : 0) * 32;
}

LitProgram::LitProgram(const LitFeatures& features)
    : program("mesh", kVertex, fragmentFor(features).c_str()) {
  uViewProj = program.uniform("uViewProj");
  uColor = program.uniform("uColor");
  uTex = program.uniform("uTex");
  uToLight = program.uniform("uToLight");
  uLightColor = program.uniform("uLightColor");
  uSky = program.uniform("uSky");
  uGround = program.uniform("uGround");
  uPointCount = program.uniform("uPointCount");
  uPointPos = program.uniform("uPointPos");
  uPointColor = program.uniform("uPointColor");
  uShadowMap = program.uniform("uShadowMap");
  uLightViewProj = program.uniform("uLightViewProj");
  uShadowStrength = program.uniform("uShadowStrength");
  uShadowOffset = program.uniform("uShadowOffset");
  uShadowTexel = program.uniform("uShadowTexel");
  uShadowRect = program.uniform("uShadowRect");
  uPatternColor = program.uniform("uPatternColor");
  uPatternScale = program.uniform("uPatternScale");
  uContactFade = program.uniform("uContactFade");
  uDepthTex = program.uniform("uDepthTex");
  uViewport = program.uniform("uViewport");
  uDepthParams = program.uniform("uDepthParams");
}

LitProgram& LitPrograms::get(const LitFeatures& features) {
  std::unique_ptr<LitProgram>& slot = programs_[static_cast<std::size_t>(features.index())];
  if (!slot) slot = std::make_unique<LitProgram>(features);
  return *slot;
}

}  // namespace engine
