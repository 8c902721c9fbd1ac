// Folder-private: GLSL programs that reproduce the fixed-function pipeline.
//
// Each combination of the states that change the pipeline's shape (vertex
// format, lighting and the type of each enabled light slot, specular,
// normalisation, material sources, fog, texture present, stage-0 colour and
// alpha operations) is one ShaderKey. Its program is generated on first use
// and kept; the generated code is straight-line (no loops over lights, no
// branches on state), which the software rasteriser runs fastest.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gpu/gpu_device.h"

namespace platform::gpu_detail {

struct ShaderKey {
  VertexFormat format = VertexFormat::PositionNormalTex;
  bool lighting = false;
  std::uint8_t lightTypes[8] = {};  // 0 off, 1 directional, 2 point, 3 spot
  bool specular = false;
  bool normalize = false;
  bool diffuseFromVertex = false, ambientFromVertex = false, specularFromVertex = false, emissiveFromVertex = false;
  bool fog = false;
  bool textured = false;
  ColourOp colourOp = ColourOp::Modulate;
  AlphaOp alphaOp = AlphaOp::SelectTexture;
  bool alphaTest = false;

  std::uint64_t Pack() const;
};

// Uniform locations of one program (-1 where the program has none).
struct ProgramUniforms {
  GLint worldView = -1, projection = -1, normalMatrix = -1, targetSize = -1;
  GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
  GLint globalAmbient = -1;
  GLint lightPosition[8], lightDirection[8], lightDiffuse[8], lightSpecular[8], lightAmbient[8];
  GLint lightRange[8], lightAttenuation[8], lightSpot[8];
  GLint fogColour = -1, fogRange = -1;
  GLint alphaRef = -1;
  GLint sampler = -1;
};

struct Program {
  GLuint id = 0;
  ProgramUniforms uniforms;
  // Generations of the uniform groups last uploaded into this program.
  std::uint64_t transformGen = 0, materialGen = 0, lightGen = 0, miscGen = 0;
  ~Program();
};

class ShaderCache {
 public:
  // The program for the key, compiled on first request. Null when the
  // driver refuses it (the reason goes to lastError).
  Program* Get(const ShaderKey& key);
  std::size_t size() const { return programs_.size(); }
  const std::string& lastError() const { return lastError_; }
  void Clear() { programs_.clear(); }

  // The generated sources (for tests and diagnostics).
  static std::string VertexSource(const ShaderKey& key);
  static std::string FragmentSource(const ShaderKey& key);

 private:
  std::unordered_map<std::uint64_t, std::unique_ptr<Program>> programs_;
  std::string lastError_;
};

}  // namespace platform::gpu_detail
