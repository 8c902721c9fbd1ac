// The binary file formats of meshes and mesh worlds: ".mesh" (a model cut into strips), ".meshworld" (a
// level: named points, paths, lights, colours, the shared vertex table and the node tree) and ".cached"
// (an indexed mesh ready for the GPU).
//
// This is the one definition of those formats: the engine reads them and the content tool writes them
// with the structs and functions below. All numbers are little-endian; "int" is a signed 32-bit integer.
// Every reader is bounds-checked: a truncated or corrupt file gives std::nullopt (never an out-of-bounds
// read, a huge allocation or a deep recursion), and an accepted file is internally consistent (every strip
// lies inside the vertex table, every index inside the vertices). Pure data: nothing here touches the GPU.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace meshfile {

// One vertex: position, normal, texture coordinates (the vertex format 0x112, position | normal | one
// texture set). Two vertices are the same only when all eight floats compare equal.
struct MeshVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;

    friend bool operator==(const MeshVertex& a, const MeshVertex& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.nx == b.nx && a.ny == b.ny && a.nz == b.nz &&
               a.u == b.u && a.v == b.v;
    }
};
static_assert(sizeof(MeshVertex) == 32, "MeshVertex is stored as eight floats");

inline constexpr std::uint32_t kMeshVertexFormat = 0x112;
inline constexpr std::size_t kMeshVertexBytes = 32;

// Longest name (object, point, path) and texture name a file may hold, counting the terminating zero.
inline constexpr std::size_t kMaxNameBytes = 256;
// Deepest node tree a ".meshworld" may hold; deeper files are rejected as corrupt.
inline constexpr int kMaxNodeDepth = 64;

// The ".cached" file.
inline constexpr std::int32_t kCacheMagic = 0xBEEF;
// The application's numeric version, stamped into every ".cached" file; a cache of another version is
// rebuilt.
inline constexpr float kCacheVersion = 3.6f;

struct ColourValue {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const ColourValue&, const ColourValue&) = default;
};

// A material as the files store it. "transparent" is not stored: it is diffuse.a != 1.
struct MaterialRecord {
    ColourValue ambient, diffuse, specular, emissive;
    float power = 0;
    bool reflect = false;
    std::string texture;  // empty: no texture
    friend bool operator==(const MaterialRecord&, const MaterialRecord&) = default;
};

struct Box {
    std::array<float, 3> min{9999999.0f, 9999999.0f, 9999999.0f};
    std::array<float, 3> max{-9999999.0f, -9999999.0f, -9999999.0f};
    friend bool operator==(const Box&, const Box&) = default;
};

// ---- ".mesh" ----
// int object count N; N objects (name, position, material, strips); 6 floats box. Object k uses material k.
struct MeshFileObject {
    std::string name;
    std::array<float, 3> position{};
    MaterialRecord material;
    std::vector<std::vector<MeshVertex>> strips;  // each strip: triangle count + 2 vertices
    friend bool operator==(const MeshFileObject&, const MeshFileObject&) = default;
};

struct MeshFile {
    std::vector<MeshFileObject> objects;
    Box box;
    friend bool operator==(const MeshFile&, const MeshFile&) = default;
};

std::optional<MeshFile> ReadMeshFile(std::span<const std::uint8_t> bytes);
// std::nullopt when the content cannot be stored (a name too long, a strip of fewer than 3 vertices).
std::optional<std::vector<std::uint8_t>> WriteMeshFile(const MeshFile& file);

// ---- ".meshworld" ----
struct WorldFilePoint {
    std::string name;
    std::array<float, 3> position{};
    std::array<float, 3> extra{};  // three further floats (angles for most users)
    std::optional<MaterialRecord> material;
    friend bool operator==(const WorldFilePoint&, const WorldFilePoint&) = default;
};

struct WorldFilePath {
    std::string name;
    std::vector<std::array<float, 3>> points;  // x, y, z; the world keeps x and z
    friend bool operator==(const WorldFilePath&, const WorldFilePath&) = default;
};

// Only type 0 carries data (a directional light); lights of other types are stored as their type alone.
struct WorldFileLight {
    std::int32_t type = 0;
    std::array<float, 3> position{}, direction{}, colour{};
    friend bool operator==(const WorldFileLight&, const WorldFileLight&) = default;
};

struct WorldFileStrip {
    std::int32_t triangleCount = 0;
    std::int32_t firstVertex = 0;
    friend bool operator==(const WorldFileStrip&, const WorldFileStrip&) = default;
};

struct WorldFileObject {
    std::string name;
    MaterialRecord material;
    std::vector<WorldFileStrip> strips;
    friend bool operator==(const WorldFileObject&, const WorldFileObject&) = default;
};

// A group node has children and no objects; a leaf has objects.
struct WorldFileNode {
    Box box;
    std::vector<WorldFileNode> children;
    std::vector<WorldFileObject> objects;
    friend bool operator==(const WorldFileNode&, const WorldFileNode&) = default;
};

struct WorldFile {
    std::vector<WorldFilePoint> points;
    std::vector<WorldFilePath> paths;
    std::vector<WorldFileLight> lights;
    std::array<float, 3> fog{}, ambient{};
    std::vector<MeshVertex> vertices;
    WorldFileNode root;
    friend bool operator==(const WorldFile&, const WorldFile&) = default;
};

std::optional<WorldFile> ReadWorldFile(std::span<const std::uint8_t> bytes);
// std::nullopt when the content cannot be stored (a name too long, a strip outside the vertex table, a
// node with both children and objects, a tree deeper than kMaxNodeDepth).
std::optional<std::vector<std::uint8_t>> WriteWorldFile(const WorldFile& file);

// ---- ".cached" ----
// int magic 0xBEEF; float version; int V; V vertices; int I; I unsigned 16-bit indices; I/3 int subset ids.
struct CacheFile {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::int32_t> attributes;  // one subset id per triangle
    friend bool operator==(const CacheFile&, const CacheFile&) = default;
};

enum class CacheStatus { Loaded, Missing, WrongMagic, WrongVersion, Corrupt };

struct CacheReadResult {
    CacheStatus status = CacheStatus::Missing;
    CacheFile cache;  // filled only when status is Loaded
};

// Reads a cache stamped with `version`. A wrong magic or version is reported as such; a right header with
// a truncated or inconsistent body (an index count that is not a multiple of 3, an index past the vertices,
// a negative subset id) is Corrupt.
CacheReadResult ReadCacheFile(std::span<const std::uint8_t> bytes, float version = kCacheVersion);
std::vector<std::uint8_t> WriteCacheFile(const CacheFile& cache, float version = kCacheVersion);

}  // namespace meshfile
