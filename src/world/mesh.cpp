// Mesh loading, importing, stripping, compiling, building and writing (drawing is in mesh_draw.cpp).
#include "world/mesh.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/debug_log.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text_case.h"
#include "world/indexed_mesh_builder.h"
#include "world/mesh_device.h"
#include "world/strip_builder.h"
#include "world/triangle_box.h"

namespace {

// Fills a Mesh from ".mesh" bytes, ASE text, objects built in code or faces cut out of another
// mesh, and prepares that geometry for drawing and writing. Load goes through ReadMeshBytes,
// CompileStrips and BuildIndexedMesh for a ".mesh", or through ImportAse and BuildObjectMeshes for
// ASE. Geometry sits in faces until StripObjects turns it into strips, and CompileStrips then
// moves the strip vertices into one packed array. From then on strips hold only ranges, which
// StripVertices resolves. Instances may share the MeshData that holds all this, so loads replace
// it and do not edit it.
platform::ColourValue ToGpu(const meshfile::ColourValue& c) { return {c.r, c.g, c.b, c.a}; }
meshfile::ColourValue ToFile(const platform::ColourValue& c) { return {c.r, c.g, c.b, c.a}; }

Vector3 PositionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }

void Widen(BoundingBox& box, const MeshVertex& v) {
    box.min.x = std::min(box.min.x, v.x);
    box.min.y = std::min(box.min.y, v.y);
    box.min.z = std::min(box.min.z, v.z);
    box.max.x = std::max(box.max.x, v.x);
    box.max.y = std::max(box.max.y, v.y);
    box.max.z = std::max(box.max.z, v.z);
}

}  // namespace

// ------------------------------------------------------------------------------------------- helpers

meshfile::MaterialRecord MeshMaterial::ToRecord() const {
    meshfile::MaterialRecord r;
    r.ambient = ToFile(material.ambient);
    r.diffuse = ToFile(material.diffuse);
    r.specular = ToFile(material.specular);
    r.emissive = ToFile(material.emissive);
    r.power = material.power;
    r.reflect = reflect != 0;
    r.texture = textureName;
    return r;
}

MeshMaterial MeshMaterial::FromRecord(const meshfile::MaterialRecord& record) {
    MeshMaterial m;
    m.material.ambient = ToGpu(record.ambient);
    m.material.diffuse = ToGpu(record.diffuse);
    m.material.specular = ToGpu(record.specular);
    m.material.emissive = ToGpu(record.emissive);
    m.material.power = record.power;
    m.reflect = record.reflect ? 1 : 0;
    // The comparison is exact: an alpha of 0.99 already makes the material transparent.
    // ImportAseText overwrites this value with the flag from the scene.
    m.transparent = record.diffuse.a != 1.0f ? 1 : 0;
    m.textureName = record.texture;
    return m;
}

GeomNameFlags NameFlagsOf(std::string_view name) {
    // The four prefixes start with different letters, so a name sets at most one of them, but the
    // bracketed marks can come on top. "t:leaf(WANTZ)" gives transparent and wantsDepth;
    // "t:leaf(wantz)" gives transparent only.
    GeomNameFlags f;
    f.overlay = text::StartsWithNoCase(name, "O:");
    f.transparent = text::StartsWithNoCase(name, "T:");
    f.glass = text::StartsWithNoCase(name, "N:GLASS");
    f.event = text::StartsWithNoCase(name, "E:");
    f.noShadow = name.find("(NOSHADOW)") != std::string_view::npos;
    f.wantsDepth = name.find("(WANTZ)") != std::string_view::npos;
    return f;
}

void GeomObject::SetName(std::string_view text) {
    name = std::string(text);
    flags = NameFlagsOf(name);
}

int GeomObject::TriangleCount() const {
    if (!stripped) return static_cast<int>(faces.size());
    int total = 0;
    for (const Strip& s : strips) total += s.triangleCount;
    return total;
}

MeshData::MeshData() = default;

void MeshData::BoundingSphere(Vector3& centre, float& radius) {
    // For a box from (0,0,0) to (2,4,4) the centre is (1,2,2) and the radius 3. The result is kept
    // until sphereValid is cleared, so code that changes box in place must clear it, as ComputeBox
    // does.
    if (!sphereValid) {
        sphereCentre = (box.min + box.max) * 0.5f;
        sphereRadius = (box.min - sphereCentre).Length();
        sphereValid = true;
    }
    centre = sphereCentre;
    radius = sphereRadius;
}

std::string CacheNameFor(std::string_view loadName) {
    std::size_t dot = loadName.find('.');
    return std::string(loadName.substr(0, dot)) + ".cached";
}

// ---------------------------------------------------------------------------------------------- Mesh

Mesh::Mesh(Graphics* graphics) : graphics(graphics), data(std::make_shared<MeshData>()) {}

Mesh::Mesh(Graphics* graphics, std::shared_ptr<MeshData> shared)
    : graphics(graphics), data(std::move(shared)), ownsData(false) {
    // Data() dereferences the pointer unchecked, so a null share is replaced with empty data that
    // this mesh owns.
    if (!data) {
        data = std::make_shared<MeshData>();
        ownsData = true;
    }
}

Mesh::~Mesh() = default;

void Mesh::ResetData() {
    // A new object leaves the old MeshData to any instance that still shares it. The indexed flag
    // goes too, since the new data has no GPU mesh.
    data = std::make_shared<MeshData>();
    ownsData = true;
    indexed = false;
}

bool Mesh::Update() { return false; }

std::span<const MeshVertex> Mesh::StripVertices(const Strip& strip) const {
    if (!strip.vertices.empty()) return strip.vertices;
    std::size_t first = static_cast<std::size_t>(std::max(strip.firstVertex, 0));
    std::size_t count = static_cast<std::size_t>(std::max(strip.triangleCount, 0)) + 2;
    const std::vector<MeshVertex>* table = stripTable ? stripTable : data->packed ? &data->vertices : nullptr;
    // first is tested before the subtraction because the sizes are unsigned. With a table of 10,
    // first 8 and one triangle, count is 3 but only 2 vertices remain, so the result is empty.
    if (!table || first > table->size() || count > table->size() - first) return {};
    return std::span<const MeshVertex>(*table).subspan(first, count);
}

GeomObject& Mesh::AddObject(std::string_view name, const MeshMaterial& material) {
    data->materials.push_back(material);
    auto object = std::make_unique<GeomObject>();
    object->SetName(name);
    object->materialIndex = static_cast<int>(data->materials.size()) - 1;
    data->objects.push_back(std::move(object));
    // Objects are held by pointer, so this reference stays valid when later calls grow the vector.
    // The box is not updated here; ComputeBox does that once the geometry is in.
    return *data->objects.back();
}

void Mesh::ComputeBox() {
    // The box starts again from empty, so it can shrink as well as grow, and a sphere kept from
    // before would no longer match it.
    data->box.Reset();
    data->sphereValid = false;
    for (const auto& object : data->objects) {
        for (const MeshFace& face : object->faces)
            for (const MeshVertex& v : face) Widen(data->box, v);
        for (const Strip& strip : object->strips)
            for (const MeshVertex& v : StripVertices(strip)) Widen(data->box, v);
    }
}

bool Mesh::Load(std::string_view name, bool strip) {
    std::string base(name);
    std::string meshPath = platform::ResolveRead(base + ".mesh");
    if (!meshPath.empty()) {
        auto bytes = platform::ReadFile(meshPath, platform::ContentKind::Mesh);
        // A ".mesh" that exists but cannot be read ends the load; the ASE file is tried only when
        // no ".mesh" is found.
        if (!bytes || !ReadMeshBytes(*bytes)) {
            gDebugLog.Log("Corrupt mesh file: %s", meshPath.c_str());
            return false;
        }
        // Set after the read, which replaces data, and before BuildIndexedMesh, which hands the
        // name to the builder.
        data->cacheName = CacheNameFor(base + ".mesh");
        LoadTextures();
        BuildIndexedMesh();
        return true;
    }
    if (!ImportAse(base, strip)) return false;
    data->cacheName = CacheNameFor(base + ".ase");
    BuildObjectMeshes();
    return true;
}

bool Mesh::ReadMeshBytes(std::span<const std::uint8_t> bytes) {
    auto file = meshfile::ReadMeshFile(bytes);
    // Data is replaced before the result is checked, so corrupt bytes leave an empty mesh and not
    // the previous model.
    ResetData();
    if (!file) return false;
    for (auto& fileObject : file->objects) {
        auto object = std::make_unique<GeomObject>();
        object->SetName(fileObject.name);
        // Taken before the append below, so object k gets material k: the file stores one material
        // per object.
        object->materialIndex = static_cast<int>(data->materials.size());
        object->position = {fileObject.position[0], fileObject.position[1], fileObject.position[2]};
        data->materials.push_back(MeshMaterial::FromRecord(fileObject.material));
        for (auto& vertices : fileObject.strips) {
            Strip s;
            s.triangleCount = static_cast<int>(vertices.size()) - 2;
            s.vertices = std::move(vertices);
            object->strips.push_back(std::move(s));
        }
        object->stripped = true;
        data->objects.push_back(std::move(object));
    }
    data->box.min = {file->box.min[0], file->box.min[1], file->box.min[2]};
    data->box.max = {file->box.max[0], file->box.max[1], file->box.max[2]};
    CompileStrips();
    return true;
}

bool Mesh::ImportAse(std::string_view name, bool strip) {
    std::string path = platform::ResolveRead(std::string(name) + ".ase");
    if (path.empty()) return false;
    auto bytes = platform::ReadFile(path, platform::ContentKind::Mesh);
    // A missing or unreadable file returns before ResetData, so the mesh keeps what it had; text
    // that does not parse empties it.
    if (!bytes) return false;
    return ImportAseText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), strip);
}

bool Mesh::ImportAseText(std::string_view text, bool strip) {
    auto scene = meshfile::ParseAse(text);
    ResetData();
    if (!scene) return false;
    for (const auto& m : scene->materials) {
        MeshMaterial material = MeshMaterial::FromRecord(m.record);
        material.transparent = m.transparent ? 1 : 0;
        data->materials.push_back(std::move(material));
    }
    for (auto& aseObject : scene->objects) {
        auto object = std::make_unique<GeomObject>();
        object->materialIndex = aseObject.materialIndex;
        object->position = {aseObject.position[0], aseObject.position[1], aseObject.position[2]};
        object->faces = std::move(aseObject.faces);
        data->objects.push_back(std::move(object));
    }
    data->box.min = {scene->box.min[0], scene->box.min[1], scene->box.min[2]};
    data->box.max = {scene->box.max[0], scene->box.max[1], scene->box.max[2]};
    LoadTextures();
    if (strip) {
        StripObjects();
        CompileStrips();
    }
    return true;
}

void Mesh::StripObjects() {
    for (auto& object : data->objects) {
        if (object->stripped) continue;
        meshfile::StripBuildResult result = meshfile::StripBuilder::Build(object->faces);
        if (!result.ok) {
            if (result.windingFailure) {
                const auto& w = result.windingIndices;
                gDebugLog.Log("WINDING FACTS");
                gDebugLog.Log("Strip[0] = %d %d %d ?? %d %d %d", w[0], w[1], w[2], w[3], w[4], w[5]);
                platform::ShowMessageBox("Severe Error", "Could not determine WINDING");
            }
            char text[96];
            std::snprintf(text, sizeof text, "Optimize requested, but failed!\n\n%d faces",
                          static_cast<int>(object->faces.size()));
            platform::ShowMessageBox("Mesh", text);
            continue;
        }
        object->strips.clear();
        for (auto& vertices : result.strips) {
            Strip s;
            s.triangleCount = static_cast<int>(vertices.size()) - 2;
            s.vertices = std::move(vertices);
            object->strips.push_back(std::move(s));
        }
        // ComputeBox and the two build methods walk both faces and strips, so geometry left in
        // both would be added twice.
        object->faces.clear();
        object->stripped = true;
    }
}

void Mesh::CompileStrips() {
    // One unstripped object stops the packing for the whole mesh; strips then keep their own
    // copies, which StripVertices returns.
    for (const auto& object : data->objects)
        if (!object->stripped) return;
    // Packing frees the strips' copies, so a second pass would clear the array and find nothing to
    // refill it with. A repeated call therefore only makes the GPU buffer again.
    if (!data->packed) {
        data->vertices.clear();
        for (auto& object : data->objects)
            for (Strip& strip : object->strips) {
                // Recorded before the append: strips of 5 and 4 vertices start at 0 and 5.
                strip.firstVertex = static_cast<int>(data->vertices.size());
                data->vertices.insert(data->vertices.end(), strip.vertices.begin(), strip.vertices.end());
                strip.vertices.clear();
                strip.vertices.shrink_to_fit();
            }
        data->packed = true;
    }
    platform::GpuDevice* device = meshdevice::DeviceOf(graphics);
    if (!device || data->vertices.empty()) return;
    std::size_t bytes = data->vertices.size() * sizeof(MeshVertex);
    auto buffer = device->CreateVertexBuffer(bytes, platform::VertexFormat::PositionNormalTex,
                                             platform::BufferUsage::Managed);
    if (!buffer)
        buffer = device->CreateVertexBuffer(bytes, platform::VertexFormat::PositionNormalTex,
                                            platform::BufferUsage::Dynamic);
    if (!buffer || !buffer->Write(0, data->vertices.data(), bytes)) return;  // drawn from memory instead
    // compiled is set only after the whole array was written. The packed array stays in memory
    // because StripVertices still reads from it.
    data->vertexBuffer = std::move(buffer);
    data->compiled = true;
}

void Mesh::BuildObjectMeshes() {
    std::size_t corners = 0;
    for (const auto& object : data->objects) {
        corners += object->faces.size() * 3;
        for (const Strip& strip : object->strips) corners += StripVertices(strip).size();
    }
    for (auto& object : data->objects) {
        // A strip of n vertices expands to 3 * (n - 2) corners, fewer than 4 * n, so the capacity
        // is not reached even when no corner is shared. The empty name turns the cache off for
        // these separate object meshes.
        IndexedMeshBuilder builder(meshdevice::DeviceOf(graphics), meshdevice::DynamicMeshesOf(graphics),
                                   4 * corners + 1, "");
        builder.BeginSubset(0);
        for (const MeshFace& face : object->faces)
            for (const MeshVertex& v : face) builder.AddVertex(v);
        for (const Strip& strip : object->strips) builder.AddStrip(StripVertices(strip));
        object->objectMesh = builder.Finish();
    }
    indexed = meshdevice::DeviceOf(graphics) != nullptr;
}

void Mesh::BuildIndexedMesh() {
    std::size_t corners = 0;
    for (const auto& object : data->objects) {
        corners += object->faces.size() * 3;
        for (const Strip& strip : object->strips) corners += StripVertices(strip).size();
    }
    IndexedMeshBuilder builder(meshdevice::DeviceOf(graphics), meshdevice::DynamicMeshesOf(graphics),
                               4 * corners + 1, data->cacheName);
    int subset = 0;
    // The loop must run even when the builder loaded a cache: AddVertex then does nothing, but
    // each object still needs its subset number. Those numbers match the cached triangles only
    // while the object order stays the same.
    for (auto& object : data->objects) {
        object->subset = subset;
        builder.BeginSubset(subset++);
        for (const MeshFace& face : object->faces)
            for (const MeshVertex& v : face) builder.AddVertex(v);
        for (const Strip& strip : object->strips) builder.AddStrip(StripVertices(strip));
    }
    // Finish runs before the builder goes out of scope, so its destructor writes the optimised
    // arrays to the cache.
    data->indexedMesh = builder.Finish();
    indexed = data->indexedMesh != nullptr;
}

bool Mesh::ExtractBox(Mesh& source, const BoundingBox& box, bool keep) {
    // Growing the box by 1 on every side also takes faces just outside it: a box from 0 to 10 is
    // tested as -1 to 11.
    BoundingBox widened = box;
    widened.min -= Vector3(1, 1, 1);
    widened.max += Vector3(1, 1, 1);
    // The new data is built aside and installed only at the end, so when nothing is taken this
    // mesh keeps its old data.
    auto fresh = std::make_shared<MeshData>();
    fresh->materials = source.Data().materials;
    fresh->ownsTextures = false;  // the source keeps the texture references
    bool taken = false;
    for (auto& object : source.Data().objects) {
        if (object->stripped) continue;
        std::unique_ptr<GeomObject> part;
        auto& faces = object->faces;
        std::vector<MeshFace> remaining;
        remaining.reserve(keep ? 0 : faces.size());
        for (MeshFace& face : faces) {
            bool overlaps = TriangleOverlapsBox(PositionOf(face[0]), PositionOf(face[1]), PositionOf(face[2]), widened);
            if (overlaps) {
                if (!part) {
                    part = std::make_unique<GeomObject>();
                    part->SetName(object->name);
                    part->materialIndex = object->materialIndex;
                    part->position = object->position;
                }
                part->faces.push_back(face);
                for (const MeshVertex& v : face) Widen(fresh->box, v);
            }
            if (!keep && !overlaps) remaining.push_back(face);
        }
        // Of 10 faces with 3 overlapping, a move leaves 7 in the source and a copy leaves 10. The
        // source's box is not recalculated.
        if (!keep && part) faces = std::move(remaining);
        if (part) {
            fresh->objects.push_back(std::move(part));
            taken = true;
        }
    }
    if (!taken) return false;
    data = std::move(fresh);
    ownsData = true;
    indexed = false;
    return true;
}

std::optional<std::vector<std::uint8_t>> Mesh::WriteMeshBytes() const {
    meshfile::MeshFile file;
    for (const auto& object : data->objects) {
        if (!object->stripped) return std::nullopt;
        meshfile::MeshFileObject out;
        out.name = object->name;
        out.position = {object->position.x, object->position.y, object->position.z};
        // The material is stored inside each object, so the index must be valid. Two objects that
        // share a material are written with a copy each and have separate entries after reading.
        if (object->materialIndex < 0 || static_cast<std::size_t>(object->materialIndex) >= data->materials.size())
            return std::nullopt;
        out.material = data->materials[static_cast<std::size_t>(object->materialIndex)].ToRecord();
        for (const Strip& strip : object->strips) {
            auto vertices = StripVertices(strip);
            out.strips.emplace_back(vertices.begin(), vertices.end());
        }
        file.objects.push_back(std::move(out));
    }
    file.box.min = {data->box.min.x, data->box.min.y, data->box.min.z};
    file.box.max = {data->box.max.x, data->box.max.y, data->box.max.z};
    return meshfile::WriteMeshFile(file);
}

bool Mesh::SaveMesh(const std::string& path) const {
    auto bytes = WriteMeshBytes();
    return bytes && platform::WriteFileAtomic(path, *bytes);
}

meshfile::AseScene Mesh::ToAseScene() const {
    meshfile::AseScene scene;
    for (const MeshMaterial& m : data->materials) scene.materials.push_back({m.ToRecord(), m.transparent != 0});
    for (const auto& object : data->objects) {
        meshfile::AseObject out;
        out.materialIndex = object->materialIndex;
        out.position = {object->position.x, object->position.y, object->position.z};
        out.faces = object->faces;
        for (const Strip& strip : object->strips) {
            auto v = StripVertices(strip);
            // Strips are unrolled with the same alternation as IndexedMeshBuilder::AddStrip, so
            // the faces keep one winding: four vertices give (0,1,2) and (1,3,2).
            for (std::size_t i = 0; i + 2 < v.size(); ++i)
                out.faces.push_back(i % 2 == 0 ? MeshFace{v[i], v[i + 1], v[i + 2]} : MeshFace{v[i], v[i + 2], v[i + 1]});
        }
        scene.objects.push_back(std::move(out));
    }
    scene.box.min = {data->box.min.x, data->box.min.y, data->box.min.z};
    scene.box.max = {data->box.max.x, data->box.max.y, data->box.max.z};
    return scene;
}
