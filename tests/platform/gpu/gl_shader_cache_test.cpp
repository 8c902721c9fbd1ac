// Generated fixed-function programs: every kind of state combination the
// device can ask for compiles and links, each distinct combination is its
// own cached program, and asking again returns the cached one.
#include <set>

#include "gl_test_support.h"
#include "platform/gpu/gl_shader_cache.h"

namespace platform::gpu_test {
namespace {

using gpu_detail::ShaderCache;
using gpu_detail::ShaderKey;

using GlShaderCache = GlDeviceTest;

std::vector<ShaderKey> SweepKeys() {
  std::vector<ShaderKey> keys;
  const VertexFormat formats[] = {VertexFormat::PositionNormalTex, VertexFormat::ScreenDiffuseTex,
                                  VertexFormat::PositionNormalDiffuseTex};
  for (VertexFormat format : formats) {
    // every stage operation with and without a texture
    for (int colourOp = 0; colourOp < 3; ++colourOp) {
      for (int alphaOp = 0; alphaOp < 4; ++alphaOp) {
        for (bool textured : {false, true}) {
          ShaderKey key;
          key.format = format;
          key.colourOp = static_cast<ColourOp>(colourOp);
          key.alphaOp = static_cast<AlphaOp>(alphaOp);
          key.textured = textured;
          keys.push_back(key);
        }
      }
    }
    if (format == VertexFormat::ScreenDiffuseTex) continue;  // never lit, never fogged
    // lighting shapes: each light type alone in various slots, a full mixed set, with the switches
    const std::uint8_t sets[][8] = {{1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 3},
                                    {1, 2, 3, 1, 2, 3, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (const auto& set : sets) {
      for (int switches : {0, 1, 6, 7}) {  // specular, normalise, fog: none, one, the other two, all
        ShaderKey key;
        key.format = format;
        key.lighting = true;
        std::copy(std::begin(set), std::end(set), key.lightTypes);
        key.specular = (switches & 1) != 0;
        key.normalize = (switches & 2) != 0;
        key.fog = (switches & 4) != 0;
        key.textured = true;
        key.alphaOp = AlphaOp::Modulate;
        keys.push_back(key);
      }
    }
    for (int sources : {0, 3, 4, 8, 15}) {  // each source from the vertex colour, and all of them
      ShaderKey key;
      key.format = format;
      key.lighting = true;
      key.lightTypes[0] = 2;
      key.specular = true;
      key.diffuseFromVertex = (sources & 1) != 0;
      key.ambientFromVertex = (sources & 2) != 0;
      key.specularFromVertex = (sources & 4) != 0;
      key.emissiveFromVertex = (sources & 8) != 0;
      keys.push_back(key);
    }
  }
  return keys;
}

TEST_F(GlShaderCache, EveryStateCombinationCompilesAndIsCachedOnce) {
  ShaderCache cache;
  const std::vector<ShaderKey> keys = SweepKeys();
  std::set<std::uint64_t> distinct;
  for (const ShaderKey& key : keys) {
    distinct.insert(key.Pack());
    auto* program = cache.Get(key);
    ASSERT_NE(program, nullptr) << cache.lastError() << "\n"
                                << ShaderCache::VertexSource(key) << ShaderCache::FragmentSource(key);
    EXPECT_EQ(cache.Get(key), program) << "a second request is the cached program";
  }
  EXPECT_EQ(cache.size(), distinct.size());
  EXPECT_GT(distinct.size(), 100u);  // the sweep really is that many shapes
}

TEST_F(GlShaderCache, DifferentLightTypesInOneSlotAreDifferentPrograms) {
  // the packing must keep slots and types apart, or one light set would reuse another's program
  std::set<std::uint64_t> packed;
  for (int slot = 0; slot < 8; ++slot) {
    for (std::uint8_t type = 1; type <= 3; ++type) {
      ShaderKey key;
      key.lighting = true;
      key.lightTypes[slot] = type;
      EXPECT_TRUE(packed.insert(key.Pack()).second) << "slot " << slot << " type " << int(type);
    }
  }
}

}  // namespace
}  // namespace platform::gpu_test
