// Readers and writers of ".mesh", ".meshworld" and ".cached" (see mesh_formats.h).
#include "world/mesh_formats.h"

#include "world/binary_stream.h"

namespace meshfile {

namespace {

// Converts meshes, levels and caches between bytes and plain records, field by field, with a
// reader and a writer for each format that must keep the same field order. Readers test each
// element count against the bytes left, using the smallest size an element can have, before they
// loop or allocate. Runs of plain reads are not tested one by one; a later Ok() catches their
// failure. In a level, the vertex table comes before the node tree because each strip is checked
// against the table's size while the tree is read.
constexpr std::size_t kMaterialColourBytes = 4 * 4 * 4 + 4;  // four colours and the power

ColourValue ReadColour(ByteReader& in) {
    ColourValue c;
    c.r = in.ReadFloat();
    c.g = in.ReadFloat();
    c.b = in.ReadFloat();
    c.a = in.ReadFloat();
    return c;
}

void WriteColour(ByteWriter& out, const ColourValue& c) {
    out.WriteFloat(c.r);
    out.WriteFloat(c.g);
    out.WriteFloat(c.b);
    out.WriteFloat(c.a);
}

std::array<float, 3> ReadFloat3(ByteReader& in) {
    std::array<float, 3> v{};
    for (float& f : v) f = in.ReadFloat();
    return v;
}

void WriteFloat3(ByteWriter& out, const std::array<float, 3>& v) {
    for (float f : v) out.WriteFloat(f);
}

Box ReadBox(ByteReader& in) {
    Box box;
    box.min = ReadFloat3(in);
    box.max = ReadFloat3(in);
    return box;
}

void WriteBox(ByteWriter& out, const Box& box) {
    WriteFloat3(out, box.min);
    WriteFloat3(out, box.max);
}

// The terminating zero counts too: 255 characters need 256 bytes and fit, 256 characters do not.
bool NameFits(const std::string& name) { return name.size() + 1 <= kMaxNameBytes; }

// The four colours and the power, in the order every format stores them.
void ReadColours(ByteReader& in, MaterialRecord& m) {
    m.ambient = ReadColour(in);
    m.diffuse = ReadColour(in);
    m.specular = ReadColour(in);
    m.emissive = ReadColour(in);
    m.power = in.ReadFloat();
}

// Must keep the order of ReadColours; all material-bearing formats go through this pair.
void WriteColours(ByteWriter& out, const MaterialRecord& m) {
    WriteColour(out, m.ambient);
    WriteColour(out, m.diffuse);
    WriteColour(out, m.specular);
    WriteColour(out, m.emissive);
    out.WriteFloat(m.power);
}

// ".mesh": the texture follows a non-zero has-texture word. ".meshworld": only a word of exactly 1 does.
std::optional<std::string> ReadTexture(ByteReader& in, bool onlyOne) {
    // The result has three outcomes: std::nullopt for a failed read, an empty string for no
    // texture, and the name otherwise.
    std::int32_t hasTexture = in.ReadInt();
    if (!in.Ok()) return std::nullopt;
    // A word of 2 means a texture follows in a ".mesh", but none in a ".meshworld", where reading
    // goes on with the next field.
    bool present = onlyOne ? hasTexture == 1 : hasTexture != 0;
    if (!present) return std::string();
    return in.ReadLengthText(kMaxNameBytes);
}

void WriteTexture(ByteWriter& out, const std::string& texture) {
    // Writes only 0 or 1, the two values on which both reading rules agree.
    out.WriteInt(texture.empty() ? 0 : 1);
    if (!texture.empty()) out.WriteLengthText(texture);
}

// ---------------------------------------------------------------------------------------------- .mesh

bool ReadMeshObject(ByteReader& in, MeshFileObject& object) {
    std::int32_t nameLength = in.ReadInt();
    // The sign is tested before the cast, and the limit before the string is allocated.
    if (!in.Ok() || nameLength < 0 || static_cast<std::size_t>(nameLength) > kMaxNameBytes) return false;
    if (nameLength > 0) {
        std::string name(static_cast<std::size_t>(nameLength), '\0');
        if (!in.ReadBytes(name.data(), name.size())) return false;
        // The stored length includes the terminating zero, so the text ends at the first zero:
        // four bytes "abc" plus zero give the name "abc". A length of 0 has no bytes after it and
        // leaves the name empty.
        std::size_t zero = name.find('\0');
        if (zero != std::string::npos) name.resize(zero);
        object.name = std::move(name);
    }
    object.position = ReadFloat3(in);
    ReadColours(in, object.material);
    // Only a word of exactly 1 sets the flag here, while the ".meshworld" reader takes any
    // non-zero word.
    object.material.reflect = in.ReadInt() == 1;
    // The Ok() test inside ReadTexture also catches a failure in the position, colours or reflect
    // word read just before.
    auto texture = ReadTexture(in, false);
    if (!texture) return false;
    object.material.texture = std::move(*texture);
    // The smallest strip is its triangle count and three vertices, 4 + 96 = 100 bytes, so 1000
    // bytes left allow at most 10 strips.
    auto stripCount = in.ReadCount(4 + 3 * kMeshVertexBytes);
    if (!stripCount) return false;
    for (std::size_t i = 0; i < *stripCount; ++i) {
        std::vector<MeshVertex>& strip = object.strips.emplace_back();
        std::int32_t triangles = in.ReadInt();
        if (!in.Ok() || triangles < 1) return false;
        // A strip of n triangles has n + 2 vertices, since each vertex after the second completes
        // one more. Widening before the addition keeps the largest 32-bit count from overflowing.
        std::size_t vertices = static_cast<std::size_t>(triangles) + 2;
        // Dividing the bytes left, rather than multiplying the vertex count, cannot overflow, and
        // the test comes before the resize so a false count allocates nothing.
        if (vertices > in.Remaining() / kMeshVertexBytes) return false;
        strip.resize(vertices);
        if (!in.ReadBytes(strip.data(), vertices * kMeshVertexBytes)) return false;
    }
    return in.Ok();
}

}  // namespace

std::optional<MeshFile> ReadMeshFile(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    MeshFile file;
    // The smallest object: name length, position, colours, reflect, has-texture, strip count.
    auto count = in.ReadCount(4 + 12 + kMaterialColourBytes + 4 + 4 + 4);
    // An object takes at least 4 + 12 + 68 + 4 + 4 + 4 = 96 bytes, which bounds the loop below by
    // the size of the input.
    if (!count) return std::nullopt;
    for (std::size_t i = 0; i < *count; ++i)
        if (!ReadMeshObject(in, file.objects.emplace_back())) return std::nullopt;
    // The box comes after the objects and is read unchecked; the Ok() below covers all six floats.
    file.box = ReadBox(in);
    if (!in.Ok()) return std::nullopt;
    return file;
}

std::optional<std::vector<std::uint8_t>> WriteMeshFile(const MeshFile& file) {
    ByteWriter out;
    out.WriteInt(static_cast<std::int32_t>(file.objects.size()));
    for (const auto& object : file.objects) {
        // Failing midway is harmless to the caller, because the partly filled writer is dropped
        // and no bytes are returned.
        if (!NameFits(object.name) || !NameFits(object.material.texture)) return std::nullopt;
        // An empty name is a bare length of 0, which ReadMeshObject accepts without reading any
        // text.
        if (object.name.empty())
            out.WriteInt(0);
        else
            out.WriteLengthText(object.name);
        WriteFloat3(out, object.position);
        WriteColours(out, object.material);
        out.WriteInt(object.material.reflect ? 1 : 0);
        WriteTexture(out, object.material.texture);
        out.WriteInt(static_cast<std::int32_t>(object.strips.size()));
        for (const auto& strip : object.strips) {
            if (strip.size() < 3) return std::nullopt;
            // Stored as triangles, not vertices: a strip of 5 vertices is written as 3, and the
            // reader adds the 2 back.
            out.WriteInt(static_cast<std::int32_t>(strip.size() - 2));
            out.WriteBytes(strip.data(), strip.size() * kMeshVertexBytes);
        }
    }
    WriteBox(out, file.box);
    return out.Take();
}

// ----------------------------------------------------------------------------------------- .meshworld

namespace {

// Reads a node and, by recursion, everything below it. vertexCount is the size of the level's
// vertex table, which every strip in the tree must fit.
bool ReadWorldNode(ByteReader& in, WorldFileNode& node, std::size_t vertexCount, int depth) {
    // The root has depth 0, so depths 0 to 64 pass and 65 is refused before anything of that node
    // is read.
    if (depth > kMaxNodeDepth) return false;
    node.box = ReadBox(in);
    // The smallest child node: box and an object count.
    auto childCount = in.ReadCount(24 + 4 + 4);
    if (!childCount) return false;
    // Records are added as they are read, never sized from a count first: a count is only checked
    // against the bytes left, and every level of the tree could claim those same bytes again.
    if (*childCount > 0) {
        for (std::size_t i = 0; i < *childCount; ++i)
            if (!ReadWorldNode(in, node.children.emplace_back(), vertexCount, depth + 1)) return false;
        // No object count is stored after children, so reading one here would consume the start of
        // the next node. Each leaf below has already tested Ok().
        return true;
    }
    // The smallest object is a name length, the colours and power, reflect, has-texture and strip
    // count: 4 + 68 + 4 + 4 + 4 = 84 bytes.
    auto objectCount = in.ReadCount(4 + kMaterialColourBytes + 4 + 4 + 4);
    if (!objectCount) return false;
    for (std::size_t i = 0; i < *objectCount; ++i) {
        WorldFileObject& object = node.objects.emplace_back();
        auto name = in.ReadLengthText(kMaxNameBytes);
        if (!name) return false;
        object.name = std::move(*name);
        ReadColours(in, object.material);
        object.material.reflect = in.ReadInt() != 0;
        auto texture = ReadTexture(in, true);
        if (!texture) return false;
        object.material.texture = std::move(*texture);
        auto stripCount = in.ReadCount(8);
        if (!stripCount) return false;
        object.strips.reserve(*stripCount);  // 8 bytes each, as in the file
        for (std::size_t k = 0; k < *stripCount; ++k) {
            WorldFileStrip& strip = object.strips.emplace_back();
            strip.triangleCount = in.ReadInt();
            strip.firstVertex = in.ReadInt();
            // Both numbers must be known to be non-negative before they are cast to unsigned
            // below.
            if (!in.Ok() || strip.triangleCount < 1 || strip.firstVertex < 0) return false;
            // The strip's triangle count + 2 vertices must lie inside the vertex table.
            std::size_t first = static_cast<std::size_t>(strip.firstVertex);
            std::size_t count = static_cast<std::size_t>(strip.triangleCount) + 2;
            // Testing first beforehand keeps the subtraction from wrapping. With 100 vertices, a
            // one-triangle strip needs 3: starting at 97 it just fits, at 98 only 2 are left and
            // the file is refused.
            if (first > vertexCount || count > vertexCount - first) return false;
        }
    }
    return in.Ok();
}

bool WriteWorldNode(ByteWriter& out, const WorldFileNode& node, std::size_t vertexCount, int depth) {
    if (depth > kMaxNodeDepth) return false;
    // The format stores an object list only for a node with no children, so objects on a group
    // node would be lost without notice.
    if (!node.children.empty() && !node.objects.empty()) return false;
    WriteBox(out, node.box);
    out.WriteInt(static_cast<std::int32_t>(node.children.size()));
    if (!node.children.empty()) {
        for (const auto& child : node.children)
            if (!WriteWorldNode(out, child, vertexCount, depth + 1)) return false;
        // Ends here because the reader expects no object count after children. A node with neither
        // children nor objects goes on and is written as a leaf with an object count of 0.
        return true;
    }
    out.WriteInt(static_cast<std::int32_t>(node.objects.size()));
    for (const auto& object : node.objects) {
        if (!NameFits(object.name) || !NameFits(object.material.texture)) return false;
        out.WriteLengthText(object.name);
        WriteColours(out, object.material);
        out.WriteInt(object.material.reflect ? 1 : 0);
        WriteTexture(out, object.material.texture);
        out.WriteInt(static_cast<std::int32_t>(object.strips.size()));
        for (const auto& strip : object.strips) {
            // These are the limits ReadWorldNode applies, so a level with a bad strip fails when
            // it is written rather than when it is loaded.
            if (strip.triangleCount < 1 || strip.firstVertex < 0) return false;
            std::size_t first = static_cast<std::size_t>(strip.firstVertex);
            std::size_t count = static_cast<std::size_t>(strip.triangleCount) + 2;
            if (first > vertexCount || count > vertexCount - first) return false;
            out.WriteInt(strip.triangleCount);
            out.WriteInt(strip.firstVertex);
        }
    }
    return true;
}

}  // namespace

std::optional<WorldFile> ReadWorldFile(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    WorldFile file;

    // The smallest point is a name length, six floats and the has-material word, 32 bytes.
    auto pointCount = in.ReadCount(4 + 24 + 4);
    if (!pointCount) return std::nullopt;
    for (std::size_t i = 0; i < *pointCount; ++i) {
        WorldFilePoint& point = file.points.emplace_back();
        auto name = in.ReadLengthText(kMaxNameBytes);
        if (!name) return std::nullopt;
        point.name = std::move(*name);
        point.position = ReadFloat3(in);
        point.extra = ReadFloat3(in);
        std::int32_t hasMaterial = in.ReadInt();
        if (!in.Ok()) return std::nullopt;
        // A point without a material has nothing after this word, and its optional stays empty,
        // which the writer turns back into a 0.
        if (hasMaterial != 0) {
            MaterialRecord m;
            ReadColours(in, m);
            m.reflect = in.ReadInt() != 0;
            auto texture = ReadTexture(in, true);
            if (!texture) return std::nullopt;
            m.texture = std::move(*texture);
            point.material = std::move(m);
        }
    }

    // The smallest path is a name length and a point count, 8 bytes.
    auto pathCount = in.ReadCount(4 + 4);
    if (!pathCount) return std::nullopt;
    for (std::size_t i = 0; i < *pathCount; ++i) {
        WorldFilePath& path = file.paths.emplace_back();
        auto name = in.ReadLengthText(kMaxNameBytes);
        if (!name) return std::nullopt;
        path.name = std::move(*name);
        auto count = in.ReadCount(12);
        if (!count) return std::nullopt;
        // Sizing in one go is fine here: each point takes 12 bytes both in the file and in memory,
        // so the allocation is no larger than the input.
        path.points.resize(*count);
        for (auto& p : path.points) p = ReadFloat3(in);
    }

    // A light may be its type word alone, so 4 bytes is the smallest size.
    auto lightCount = in.ReadCount(4);
    if (!lightCount) return std::nullopt;
    // The loop ends at the first failed read; the tests further down then reject the file.
    for (std::size_t i = 0; i < *lightCount && in.Ok(); ++i) {
        WorldFileLight light;
        light.type = in.ReadInt();
        if (light.type == 0) {
            light.position = ReadFloat3(in);
            light.direction = ReadFloat3(in);
            light.colour = ReadFloat3(in);
        }
        // Lights of other types are kept with default vectors, so that writing the file again
        // gives back the same list.
        file.lights.push_back(light);
    }

    file.fog = ReadFloat3(in);
    file.ambient = ReadFloat3(in);

    auto vertexCount = in.ReadCount(kMeshVertexBytes);
    if (!vertexCount) return std::nullopt;
    file.vertices.resize(*vertexCount);
    if (!in.ReadBytes(file.vertices.data(), *vertexCount * kMeshVertexBytes)) return std::nullopt;

    // The whole table is in place by now, so its size can limit the strips. The root starts at
    // depth 0.
    if (!ReadWorldNode(in, file.root, file.vertices.size(), 0) || !in.Ok()) return std::nullopt;
    return file;
}

// Must write its sections in the order ReadWorldFile reads them: points, paths, lights, fog,
// ambient, vertices, tree.
std::optional<std::vector<std::uint8_t>> WriteWorldFile(const WorldFile& file) {
    ByteWriter out;
    out.WriteInt(static_cast<std::int32_t>(file.points.size()));
    for (const auto& point : file.points) {
        if (!NameFits(point.name)) return std::nullopt;
        out.WriteLengthText(point.name);
        WriteFloat3(out, point.position);
        WriteFloat3(out, point.extra);
        out.WriteInt(point.material ? 1 : 0);
        if (point.material) {
            if (!NameFits(point.material->texture)) return std::nullopt;
            WriteColours(out, *point.material);
            out.WriteInt(point.material->reflect ? 1 : 0);
            WriteTexture(out, point.material->texture);
        }
    }
    out.WriteInt(static_cast<std::int32_t>(file.paths.size()));
    for (const auto& path : file.paths) {
        if (!NameFits(path.name)) return std::nullopt;
        out.WriteLengthText(path.name);
        out.WriteInt(static_cast<std::int32_t>(path.points.size()));
        for (const auto& p : path.points) WriteFloat3(out, p);
    }
    out.WriteInt(static_cast<std::int32_t>(file.lights.size()));
    for (const auto& light : file.lights) {
        out.WriteInt(light.type);
        // Vectors of a light of another type are not written; the reader would take them for the
        // next light.
        if (light.type == 0) {
            WriteFloat3(out, light.position);
            WriteFloat3(out, light.direction);
            WriteFloat3(out, light.colour);
        }
    }
    WriteFloat3(out, file.fog);
    WriteFloat3(out, file.ambient);
    out.WriteInt(static_cast<std::int32_t>(file.vertices.size()));
    out.WriteBytes(file.vertices.data(), file.vertices.size() * kMeshVertexBytes);
    // Strip ranges and tree depth are checked only here, after everything else is written, so a
    // bad tree yields no bytes at all.
    if (!WriteWorldNode(out, file.root, file.vertices.size(), 0)) return std::nullopt;
    return out.Take();
}

// -------------------------------------------------------------------------------------------- .cached

CacheReadResult ReadCacheFile(std::span<const std::uint8_t> bytes, float version) {
    CacheReadResult result;
    ByteReader in(bytes);
    std::int32_t magic = in.ReadInt();
    // Input too short to hold the magic is reported as WrongMagic, not as Corrupt.
    if (!in.Ok() || magic != kCacheMagic) {
        result.status = CacheStatus::WrongMagic;
        return result;
    }
    float fileVersion = in.ReadFloat();
    if (!in.Ok()) {
        result.status = CacheStatus::Corrupt;
        return result;
    }
    // Exact comparison works because the float is stored and read back without rounding through
    // text.
    if (fileVersion != version) {
        result.status = CacheStatus::WrongVersion;
        return result;
    }
    // Set in advance, so that each early return below reports Corrupt; only the end of the
    // function changes it to Loaded.
    result.status = CacheStatus::Corrupt;
    CacheFile cache;
    auto vertexCount = in.ReadCount(kMeshVertexBytes);
    if (!vertexCount) return result;
    cache.vertices.resize(*vertexCount);
    if (!in.ReadBytes(cache.vertices.data(), *vertexCount * kMeshVertexBytes)) return result;
    // Each index costs 2 bytes and each third one a further 4 of attributes.
    auto indexCount = in.ReadCount(2);
    // Three indices make a triangle, so 12 is accepted as four triangles and 13 is refused.
    if (!indexCount || *indexCount % 3 != 0) return result;
    cache.indices.resize(*indexCount);
    if (!in.ReadBytes(cache.indices.data(), *indexCount * 2)) return result;
    // With 4 vertices, indices 0 to 3 pass and 4 is refused. Zero vertices are accepted only
    // together with zero indices.
    for (std::uint16_t index : cache.indices)
        if (index >= cache.vertices.size()) return result;
    // The number of subset ids is not stored but follows from the indices: 12 indices mean 4 ids,
    // 16 bytes.
    cache.attributes.resize(*indexCount / 3);
    if (!in.ReadBytes(cache.attributes.data(), cache.attributes.size() * 4)) return result;
    for (std::int32_t attribute : cache.attributes)
        if (attribute < 0) return result;
    result.status = CacheStatus::Loaded;
    // Moved out only after every check has passed, so a failed result carries an empty cache.
    result.cache = std::move(cache);
    return result;
}

// Checks nothing itself. The caller must supply one attribute per three indices, since their count
// is not written, and indices that lie inside the vertices; otherwise ReadCacheFile rejects or
// misreads the result.
std::vector<std::uint8_t> WriteCacheFile(const CacheFile& cache, float version) {
    ByteWriter out;
    out.WriteInt(kCacheMagic);
    out.WriteFloat(version);
    out.WriteInt(static_cast<std::int32_t>(cache.vertices.size()));
    out.WriteBytes(cache.vertices.data(), cache.vertices.size() * kMeshVertexBytes);
    out.WriteInt(static_cast<std::int32_t>(cache.indices.size()));
    out.WriteBytes(cache.indices.data(), cache.indices.size() * 2);
    out.WriteBytes(cache.attributes.data(), cache.attributes.size() * 4);
    return out.Take();
}

}  // namespace meshfile
