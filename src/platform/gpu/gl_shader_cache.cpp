// Generated GLSL for the fixed-function pipeline (see gl_shader_cache.h).
//
// The lighting model is the classic per-vertex one, in eye space:
//   colour   = emissive + ambient x (global ambient + sum of light ambient x att)
//              + diffuse x sum(light diffuse x max(N.L, 0) x att)
//   specular = specular x sum(light specular x (N.H)^power x att), where N.L > 0,
//              H = normalize(L + toward-eye), added after the texture stage
//   alpha    = diffuse alpha
// att is 1 for directional lights; for point and spot lights it is
// 1 / (a0 + a1 d + a2 d^2) inside the range and 0 beyond it, times the
// spot cone factor. Fog is linear in eye depth, per pixel.
#include "platform/gpu/gl_shader_cache.h"

#include <sstream>
#include <vector>

namespace platform::gpu_detail {

// Packs every field into one integer, the map key used by Get. Format takes bits 0-1, and each put
// appends its value above the last, ending with alphaTest in bit 31. A default key packs to 0; a
// textured ScreenDiffuseTex key gives 1 + 2^26 = 67108865. A field that changes the generated
// source must be added here too, or two different keys would share one program.
std::uint64_t ShaderKey::Pack() const {
  std::uint64_t bits = static_cast<std::uint64_t>(format);
  int shift = 2;
  // The value is not masked, so it must fit its width; a wider one would spill into the next
  // field.
  auto put = [&](std::uint64_t value, int width) {
    bits |= value << shift;
    shift += width;
  };
  put(lighting, 1);
  for (std::uint8_t type : lightTypes) put(type & 3u, 2);
  put(specular, 1);
  put(normalize, 1);
  put(diffuseFromVertex, 1);
  put(ambientFromVertex, 1);
  put(specularFromVertex, 1);
  put(emissiveFromVertex, 1);
  put(fog, 1);
  put(textured, 1);
  put(static_cast<std::uint64_t>(colourOp), 2);
  put(static_cast<std::uint64_t>(alphaOp), 2);
  put(alphaTest, 1);
  return bits;
}

// Runs when Clear empties the map and when a failed link drops the program in Get, so the GL
// context must be current at those moments.
Program::~Program() {
  if (id != 0) glDeleteProgram(id);
}

namespace {

bool HasColour(VertexFormat format) { return format != VertexFormat::PositionNormalTex; }

// Both stages take their interface from this one list, so names and types match at link time.
// Declare works line by line, so each declaration needs its own line.
const char* kVaryings =
    "vec4 vDiffuse;\n"
    "vec3 vSpecular;\n"
    "vec2 vTexCoord;\n"
    "float vEyeDepth;\n"
    "float vVertexAlpha;\n";

// Puts the qualifier before each line: with "out", the first becomes "out vec4 vDiffuse;".
std::string Declare(const char* qualifier) {
  std::istringstream lines(kVaryings);
  std::string out, line;
  while (std::getline(lines, line)) out += std::string(qualifier) + " " + line + "\n";
  return out;
}

// Returns a shader the caller must delete, or 0 with the driver's log in error and nothing left to
// free.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so log.data() is a terminated string even when the driver reports
    // no log.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Light slots, material sources and options are decided while the text is built, so the shader
// itself holds no tests on them. Screen vertices and unlit ones return early with shorter bodies.
std::string ShaderCache::VertexSource(const ShaderKey& key) {
  std::ostringstream s;
  const bool screen = key.format == VertexFormat::ScreenDiffuseTex;
  s << "#version 330 core\n";
  // Attribute locations stay fixed across formats: texture coordinates are at 3 even when the
  // normal or colour is absent.
  s << "layout(location = 0) in " << (screen ? "vec4" : "vec3") << " aPosition;\n";
  if (!screen) s << "layout(location = 1) in vec3 aNormal;\n";
  if (HasColour(key.format)) s << "layout(location = 2) in vec4 aColour;\n";
  s << "layout(location = 3) in vec2 aTexCoord;\n";
  s << Declare("out");
  // Pixels map to clip space with y flipped: on a 640-wide target x = 320 gives 0, and y = 0 gives
  // the top edge, 1. The position's w holds 1/w; multiplying by the recovered w cancels GL's
  // divide but keeps texture interpolation perspective-correct.
  if (screen) {
    s << "uniform vec2 uTargetSize;\n"
         "void main() {\n"
         "  float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;\n"
         "  vec2 ndc = vec2(aPosition.x / uTargetSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uTargetSize.y * 2.0);\n"
         "  gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);\n"
         "  vDiffuse = aColour;\n"
         "  vSpecular = vec3(0.0);\n"
         "  vTexCoord = aTexCoord;\n"
         "  vEyeDepth = 0.0;\n"
         "  vVertexAlpha = aColour.a;\n"
         "}\n";
    return s.str();
  }
  s << "uniform mat4 uWorldView;\nuniform mat4 uProjection;\n";
  if (key.lighting) {
    s << "uniform mat3 uNormalMatrix;\n"
         "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n"
         "uniform float uMatPower;\n"
         "uniform vec3 uGlobalAmbient;\n"
         "uniform vec3 uLightPosition[8], uLightDirection[8], uLightDiffuse[8], uLightSpecular[8], uLightAmbient[8];\n"
         "uniform float uLightRange[8];\n"
         "uniform vec3 uLightAttenuation[8], uLightSpot[8];\n";
  }
  s << "void main() {\n"
       "  vec4 eye = uWorldView * vec4(aPosition, 1.0);\n"
       "  vec4 clip = uProjection * eye;\n"
       "  clip.z = 2.0 * clip.z - clip.w;\n"  // depth 0..1 to GL's -1..1
       "  gl_Position = clip;\n"
       "  vTexCoord = aTexCoord;\n"
       "  vEyeDepth = eye.z;\n";
  s << "  vec4 vc = " << (HasColour(key.format) ? "aColour" : "vec4(1.0)") << ";\n";
  s << "  vVertexAlpha = vc.a;\n";
  // Unlit vertices pass their colour through, or white when the format has none; the material is
  // not read.
  if (!key.lighting) {
    s << "  vDiffuse = vc;\n  vSpecular = vec3(0.0);\n}\n";
    return s.str();
  }
  s << "  vec3 N = uNormalMatrix * aNormal;\n";
  // Without this step the normal's length scales N.L, and so the brightness.
  if (key.normalize) s << "  N = normalize(N);\n";
  s << "  vec3 P = eye.xyz;\n"
       "  vec3 toEye = -normalize(P);\n";
  // vc is white for a format without colour, so the FromVertex flags should be set only for
  // formats that carry one.
  s << "  vec4 md = " << (key.diffuseFromVertex ? "vc" : "uMatDiffuse") << ";\n";
  s << "  vec4 ma = " << (key.ambientFromVertex ? "vc" : "uMatAmbient") << ";\n";
  s << "  vec4 ms = " << (key.specularFromVertex ? "vc" : "uMatSpecular") << ";\n";
  s << "  vec4 me = " << (key.emissiveFromVertex ? "vc" : "uMatEmissive") << ";\n";
  s << "  vec3 amb = uGlobalAmbient;\n  vec3 dif = vec3(0.0);\n  vec3 spc = vec3(0.0);\n";
  // This loop runs at generation time and emits one block per enabled slot. The slot number is
  // written in as a literal, so uniforms keep their slot index even when earlier slots are off.
  for (int i = 0; i < 8; ++i) {
    const int type = key.lightTypes[i];
    if (type == 0) continue;
    s << "  {\n";
    if (type == 1) {
      // The direction points away from the light, hence the minus. It is not normalised here, so
      // the uniform must hold a unit vector in eye space.
      s << "    vec3 L = -uLightDirection[" << i << "];\n    float att = 1.0;\n";
    } else {
      // The 1e-20 floors avoid division by zero, for instance with a vertex exactly at the light.
      // With attenuation (1, 0, 0.01) and distance 10, att is 1 / (1 + 1) = 0.5.
      s << "    vec3 d = uLightPosition[" << i << "] - P;\n"
        << "    float dist = length(d);\n"
        << "    vec3 L = d / max(dist, 1e-20);\n"
        << "    float att = dist <= uLightRange[" << i << "] ? 1.0 / max(dot(uLightAttenuation[" << i
        << "], vec3(1.0, dist, dist * dist)), 1e-20) : 0.0;\n";
      // sp holds the inner cosine, outer cosine and falloff exponent. With 0.9, 0.7 and 2, rho =
      // 0.8 gives 0.5^2 = 0.25. Testing the outer limit first keeps the base of pow positive.
      if (type == 3) {
        s << "    vec3 sp = uLightSpot[" << i << "];\n"
          << "    float rho = dot(-L, uLightDirection[" << i << "]);\n"
          << "    att *= rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : pow((rho - sp.y) / max(sp.x - sp.y, 1e-6), sp.z));\n";
      }
    }
    s << "    float ndl = dot(N, L);\n"
      << "    amb += uLightAmbient[" << i << "] * att;\n"
      << "    dif += uLightDiffuse[" << i << "] * (max(ndl, 0.0) * att);\n";
    // Power 0 is handled apart because GLSL leaves pow(0, 0) undefined; the factor is then 1.
    if (key.specular) {
      s << "    if (ndl > 0.0) {\n"
        << "      float ndh = max(dot(N, normalize(L + toEye)), 0.0);\n"
        << "      spc += uLightSpecular[" << i << "] * ((uMatPower > 0.0 ? pow(ndh, uMatPower) : 1.0) * att);\n"
        << "    }\n";
    }
    s << "  }\n";
  }
  // Lights never affect alpha, which comes from the diffuse source alone.
  s << "  vDiffuse = clamp(vec4(me.rgb + ma.rgb * amb + md.rgb * dif, md.a), 0.0, 1.0);\n";
  s << (key.specular ? "  vSpecular = clamp(ms.rgb * spc, 0.0, 1.0);\n" : "  vSpecular = vec3(0.0);\n");
  s << "}\n";
  return s.str();
}

std::string ShaderCache::FragmentSource(const ShaderKey& key) {
  std::ostringstream s;
  s << "#version 330 core\n" << Declare("in") << "out vec4 fragColour;\n";
  if (key.textured) s << "uniform sampler2D uTexture;\n";
  if (key.fog) s << "uniform vec3 uFogColour;\nuniform vec2 uFogRange;\n";
  if (key.alphaTest) s << "uniform float uAlphaRef;\n";
  s << "void main() {\n";
  // Opaque white stands in for a missing texture, so Modulate then yields the diffuse colour
  // unchanged.
  s << "  vec4 t = " << (key.textured ? "texture(uTexture, vTexCoord)" : "vec4(1.0)") << ";\n";
  // Each case declares rgb, which the later lines use, so a new operation needs a case here; Pack
  // gives it two bits.
  switch (key.colourOp) {
    case ColourOp::Modulate: s << "  vec3 rgb = t.rgb * vDiffuse.rgb;\n"; break;
    case ColourOp::SelectTexture: s << "  vec3 rgb = t.rgb;\n"; break;
    case ColourOp::SelectDiffuse: s << "  vec3 rgb = vDiffuse.rgb;\n"; break;
  }
  switch (key.alphaOp) {
    case AlphaOp::SelectTexture: s << "  float a = t.a;\n"; break;
    case AlphaOp::Modulate: s << "  float a = t.a * vDiffuse.a;\n"; break;
    case AlphaOp::SelectDiffuse: s << "  float a = vDiffuse.a;\n"; break;
    case AlphaOp::TextureTimesVertex: s << "  float a = t.a * vVertexAlpha;\n"; break;
  }
  // The test compares the stage's alpha as the frame would store it (in 255ths) with the reference.
  if (key.alphaTest) s << "  if (floor(clamp(a, 0.0, 1.0) * 255.0 + 0.5) < uAlphaRef) discard;\n";
  // Added after the texture stage, so highlights are not tinted by the texture.
  if (key.specular && key.lighting) s << "  rgb += vSpecular;\n";
  s << "  rgb = clamp(rgb, 0.0, 1.0);\n";  // the stage result saturates before fog
  // f = 1 keeps the pixel's colour and 0 gives pure fog. With uFogRange (50, 0.025), depth 30
  // gives 20 x 0.025 = 0.5. Alpha is not fogged.
  if (key.fog) {
    s << "  float f = clamp((uFogRange.x - vEyeDepth) * uFogRange.y, 0.0, 1.0);\n"
         "  rgb = mix(uFogColour, rgb, f);\n";
  }
  s << "  fragColour = vec4(rgb, a);\n}\n";
  return s.str();
}

// The cache owns the result; the pointer stays valid until Clear or the cache's destruction, even
// as the map grows. Failures are not stored, so the same key is compiled again on the next
// request.
Program* ShaderCache::Get(const ShaderKey& key) {
  const std::uint64_t packed = key.Pack();
  auto found = programs_.find(packed);
  if (found != programs_.end()) return found->second.get();

  GLuint vertex = Compile(GL_VERTEX_SHADER, VertexSource(key), lastError_);
  if (vertex == 0) return nullptr;
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentSource(key), lastError_);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return nullptr;
  }
  auto program = std::make_unique<Program>();
  program->id = glCreateProgram();
  glAttachShader(program->id, vertex);
  glAttachShader(program->id, fragment);
  glLinkProgram(program->id);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program->id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program->id, sizeof log, nullptr, log);
    lastError_ = std::string("link: ") + log;
    // Leaving here destroys the unique_ptr, which deletes the GL program.
    return nullptr;
  }
  ProgramUniforms& u = program->uniforms;
  const GLuint id = program->id;
  // Gives -1 for a uniform this variant lacks or the driver dropped as unused; GL ignores uploads
  // to -1.
  auto at = [id](const std::string& name) { return glGetUniformLocation(id, name.c_str()); };
  u.worldView = at("uWorldView");
  u.projection = at("uProjection");
  u.normalMatrix = at("uNormalMatrix");
  u.targetSize = at("uTargetSize");
  u.matDiffuse = at("uMatDiffuse");
  u.matAmbient = at("uMatAmbient");
  u.matSpecular = at("uMatSpecular");
  u.matEmissive = at("uMatEmissive");
  u.matPower = at("uMatPower");
  u.globalAmbient = at("uGlobalAmbient");
  // The light arrays have no default in ProgramUniforms; this loop gives all eight slots a value.
  for (int i = 0; i < 8; ++i) {
    const std::string index = "[" + std::to_string(i) + "]";
    u.lightPosition[i] = at("uLightPosition" + index);
    u.lightDirection[i] = at("uLightDirection" + index);
    u.lightDiffuse[i] = at("uLightDiffuse" + index);
    u.lightSpecular[i] = at("uLightSpecular" + index);
    u.lightAmbient[i] = at("uLightAmbient" + index);
    u.lightRange[i] = at("uLightRange" + index);
    u.lightAttenuation[i] = at("uLightAttenuation" + index);
    u.lightSpot[i] = at("uLightSpot" + index);
  }
  u.fogColour = at("uFogColour");
  u.fogRange = at("uFogRange");
  u.alphaRef = at("uAlphaRef");
  u.sampler = at("uTexture");
  // glUniform1i writes to the current program, so it is bound first. It stays bound on return,
  // whereas a cache hit leaves the binding alone.
  glUseProgram(id);
  if (u.sampler >= 0) glUniform1i(u.sampler, 0);
  // Taken before the move, which empties program.
  Program* raw = program.get();
  programs_.emplace(packed, std::move(program));
  return raw;
}

}  // namespace platform::gpu_detail
