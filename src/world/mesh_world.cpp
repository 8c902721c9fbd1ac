// MeshWorld: tree, reading and writing ".meshworld", the level mesh, subdivision, instancing and finders
// (drawing is in mesh_world_draw.cpp, shadows in mesh_world_shadow.cpp).
#include "world/mesh_world.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/debug_log.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text_case.h"
#include "world/indexed_mesh_builder.h"
#include "world/mesh_device.h"

namespace {

// Builds a level as a tree of mesh nodes, loads and saves it, splits it into cells and finds
// things in it by name. The nodes of a tree use one WorldShared, which holds points, paths,
// lights, the vertex table and the level mesh, and one transform owned by the root. LoadWorld
// parses the file, rebuilds the tree through ReadNode, loads textures and then feeds all strips
// into the level mesh; writing runs the other way. Strips of a loaded level hold only positions in
// the shared table, so that table must outlive the nodes' use of it.
Vector3 ToVector(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
std::array<float, 3> ToArray(const Vector3& v) { return {v.x, v.y, v.z}; }

// Most cells a subdivision may make; a larger grid is refused (it could only come from a wrong size).
constexpr long long kMaxCells = 1000000;

}  // namespace


// Makes a root: it owns the transform and the WorldShared that its descendants will point to.
MeshWorld::MeshWorld(Graphics* graphics) : Mesh(graphics), root(this), shared(std::make_shared<WorldShared>()) {
    ownedTransform = std::make_unique<Matrix>();
    transform = ownedTransform.get();
}

// Makes a descendant. It borrows the root's transform as a plain pointer, so it must not be used
// after that root is gone or has replaced its transform.
MeshWorld::MeshWorld(Graphics* graphics, MeshWorld* rootNode)
    : Mesh(graphics), root(rootNode), transform(rootNode->transform), shared(rootNode->shared) {}

MeshWorld& MeshWorld::AddChild() {
    // Held by unique_ptr, so the returned reference stays valid when the children vector grows.
    children.push_back(std::unique_ptr<MeshWorld>(new MeshWorld(graphics, root)));
    return *children.back();
}

// Copies the shape of the tree but not its geometry: each new node refers to the data of its
// source node. rootNode is the root of the new tree, which makes the copies follow the instance's
// transform instead of the source's.
void MeshWorld::InstanceTree(const MeshWorld& from, MeshWorld& to, MeshWorld* rootNode) {
    to.data = from.data;
    to.ownsData = false;
    to.indexed = from.indexed;
    to.shared = from.shared;
    to.instance = true;
    // Points into the source's WorldShared, which the shared pointer copied above keeps alive.
    to.stripTable = from.stripTable;
    for (const auto& child : from.children) {
        auto copy = std::unique_ptr<MeshWorld>(new MeshWorld(from.graphics, rootNode));
        InstanceTree(*child, *copy, rootNode);
        to.children.push_back(std::move(copy));
    }
}

std::unique_ptr<MeshWorld> MeshWorld::MakeInstance(const MeshWorld& source) {
    auto world = std::make_unique<MeshWorld>(source.graphics);
    InstanceTree(source, *world, world.get());
    return world;
}

void MeshWorld::SetLoadedFlag(bool loaded) { shared->loadedFromMeshWorld = loaded; }

// ------------------------------------------------------------------------------------------- reading

void MeshWorld::LoadWorld(std::string_view name) {
    std::string base(name);
    bool ok = false;
    std::string path = platform::ResolveRead(base + ".meshworld");
    // An existing ".meshworld" decides the outcome: if it turns out to be corrupt, loading fails
    // and the ".ase" is not tried.
    if (!path.empty()) {
        ok = ReadMeshWorld(path);
        if (ok) {
            // Must be set before BuildIndexed, which hands the name to the builder.
            shared->cacheName = CacheNameFor(base + ".meshworld");
            LoadTreeTextures();
            BuildIndexed();
        }
    } else if (ImportAse(base, false)) {
        ok = true;
        shared->cacheName = CacheNameFor(base + ".ase");
        BuildFlat();
    }
    // Failure ends the whole process after the message, so a caller that gets control back has a
    // loaded world.
    if (!ok) {
        platform::ShowMessageBox("COULD NOT LOAD", base.c_str());
        std::exit(0);
    }
}

bool MeshWorld::ReadMeshWorld(const std::string& path) {
    auto bytes = platform::ReadFile(path, platform::ContentKind::Level);
    if (!bytes) return false;
    if (!ReadMeshWorldBytes(*bytes)) {
        // Only a file that was read but did not parse is logged; one that could not be read
        // returns false without an entry.
        gDebugLog.Log("Corrupt mesh world: %s", path.c_str());
        return false;
    }
    return true;
}

// Turns this node into a fresh root whatever it was before. The old content is dropped even when
// the bytes do not parse, so a failed call leaves an empty world.
bool MeshWorld::ReadMeshWorldBytes(std::span<const std::uint8_t> bytes) {
    auto file = meshfile::ReadWorldFile(bytes);
    children.clear();
    ResetData();
    root = this;
    // A new object rather than a cleared one: instances made from the old world still hold the old
    // WorldShared and keep their points, vertices and level mesh.
    shared = std::make_shared<WorldShared>();
    instance = false;
    // It may point into the WorldShared just let go; ReadNode sets it again.
    stripTable = nullptr;
    ownedTransform = std::make_unique<Matrix>();
    transform = ownedTransform.get();
    if (!file) return false;

    // The level mesh feeds every strip vertex of the level into one builder of capacity 4 x the vertex
    // count; a file whose strips together hold more than that can only be corrupt.
    std::size_t stripVertices = 0;
    // Walks the tree with an explicit stack. The order does not matter, since only a total is
    // wanted.
    std::vector<const meshfile::WorldFileNode*> pending{&file->root};
    while (!pending.empty()) {
        const auto* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) pending.push_back(&child);
        for (const auto& object : node->objects)
            for (const auto& strip : object.strips) stripVertices += static_cast<std::size_t>(strip.triangleCount) + 2;
    }
    // With 100 vertices in the table, strips may use up to 400 between them; 401 is refused.
    // Nothing has been copied into the world at this point.
    if (stripVertices > 4 * file->vertices.size()) return false;

    WorldShared& s = *shared;
    for (const auto& p : file->points) {
        NamedPoint point;
        point.name = p.name;
        point.position = ToVector(p.position);
        point.extra = p.extra;
        if (p.material) {
            point.hasMaterial = true;
            point.material = MeshMaterial::FromRecord(*p.material);
        }
        s.points.push_back(std::move(point));
    }
    for (const auto& p : file->paths) {
        WorldPath path;
        path.name = p.name;
        // Takes x and z only. The height is dropped, and WriteMeshWorldBytes stores 0 in its
        // place.
        for (const auto& point : p.points) path.AddPoint(point[0], point[2]);
        // Comes after the last AddPoint, so that it works on the complete path.
        path.Fit();
        s.paths.push_back(std::move(path));
    }
    // Lights of other types carry no data and are left out, so saving the world does not bring
    // them back.
    for (const auto& light : file->lights)
        if (light.type == 0) s.lights.push_back({ToVector(light.position), ToVector(light.direction), ToVector(light.colour)});
    s.fogColour = file->fog;
    s.ambientColour = file->ambient;
    s.vertices = std::move(file->vertices);
    ReadNode(file->root, this);
    SetLoadedFlag(true);
    return true;
}

void MeshWorld::ReadNode(const meshfile::WorldFileNode& node, MeshWorld* rootNode) {
    data->box.min = ToVector(node.box.min);
    data->box.max = ToVector(node.box.max);
    // The box has just been replaced, so a sphere worked out from an earlier one no longer
    // applies.
    data->sphereValid = false;
    // Every node points at the root's table, because strips hold positions in it and no vertices
    // of their own.
    stripTable = &rootNode->shared->vertices;
    for (const auto& childNode : node.children) {
        children.push_back(std::unique_ptr<MeshWorld>(new MeshWorld(graphics, rootNode)));
        children.back()->ReadNode(childNode, rootNode);
    }
    for (const auto& fileObject : node.objects) {
        auto object = std::make_unique<GeomObject>();
        object->SetName(fileObject.name);
        // Taken before the push, so it is the index of the material added next: object k of a node
        // uses material k.
        object->materialIndex = static_cast<int>(data->materials.size());
        data->materials.push_back(MeshMaterial::FromRecord(fileObject.material));
        for (const auto& fileStrip : fileObject.strips) {
            Strip strip;
            strip.triangleCount = fileStrip.triangleCount;
            strip.firstVertex = fileStrip.firstVertex;
            object->strips.push_back(std::move(strip));
            // Adds up over all nodes into the root's WorldShared, giving the triangle count of the
            // whole level.
            rootNode->shared->triangleCount += fileStrip.triangleCount;
        }
        object->stripped = true;
        data->objects.push_back(std::move(object));
    }
    data->packed = true;
}

// ------------------------------------------------------------------------------------------- writing

void MeshWorld::WriteNode(meshfile::WorldFileNode& node) const {
    node.box.min = ToArray(data->box.min);
    node.box.max = ToArray(data->box.max);
    // File children are made in the order of the world's children; WriteMeshWorldBytes relies on
    // that to pair the two trees up again. Each child is written in full before the next
    // emplace_back may move it.
    for (const auto& child : children) {
        node.children.emplace_back();
        child->WriteNode(node.children.back());
    }
    for (const auto& object : data->objects) {
        meshfile::WorldFileObject out;
        out.name = object->name;
        // An object with an index outside the materials is written with a default record.
        if (object->materialIndex >= 0 && static_cast<std::size_t>(object->materialIndex) < data->materials.size())
            out.material = data->materials[static_cast<std::size_t>(object->materialIndex)].ToRecord();
        // firstVertex is only right as it stands for a world read from a file; otherwise
        // WriteMeshWorldBytes replaces it after this pass.
        for (const Strip& strip : object->strips) out.strips.push_back({strip.triangleCount, strip.firstVertex});
        node.objects.push_back(std::move(out));
    }
}

std::optional<std::vector<std::uint8_t>> MeshWorld::WriteMeshWorldBytes() const {
    meshfile::WorldFile file;
    const WorldShared& s = *shared;
    for (const NamedPoint& p : s.points) {
        meshfile::WorldFilePoint out;
        out.name = p.name;
        out.position = ToArray(p.position);
        out.extra = p.extra;
        if (p.hasMaterial) out.material = p.material.ToRecord();
        file.points.push_back(std::move(out));
    }
    for (const WorldPath& p : s.paths) {
        meshfile::WorldFilePath out;
        out.name = p.name;
        for (const auto& point : p.Points()) out.points.push_back({point.x, 0.0f, point.z});
        file.paths.push_back(std::move(out));
    }
    for (const WorldLight& light : s.lights) {
        meshfile::WorldFileLight out;
        out.type = 0;
        out.position = ToArray(light.position);
        out.direction = ToArray(light.direction);
        out.colour = ToArray(light.colour);
        file.lights.push_back(out);
    }
    file.fog = s.fogColour;
    file.ambient = s.ambientColour;

    // A world read from a file keeps its vertex table; otherwise every strip is packed into a new one in
    // depth-first order.
    std::vector<const MeshWorld*> nodes{this};
    bool everyObjectStripped = true;
    // The vector grows while it is walked, so the loop uses an index and tests the size anew each
    // time; iterators would be invalidated.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& child : nodes[i]->children) nodes.push_back(child.get());
        for (const auto& object : nodes[i]->data->objects) everyObjectStripped &= object->stripped;
    }
    // The format has no place for loose faces, so one object that is not stripped makes the whole
    // world unwritable.
    if (!everyObjectStripped) return std::nullopt;
    WriteNode(file.root);
    if (s.loadedFromMeshWorld) {
        file.vertices = s.vertices;
    } else {
        // Two stacks kept in step pair each world node with its file node. The pointers hold
        // because WriteNode has finished and no children vector of the file tree grows any more.
        std::vector<meshfile::WorldFileNode*> fileNodes{&file.root};
        std::vector<const MeshWorld*> worldNodes{this};
        while (!worldNodes.empty()) {
            const MeshWorld* world = worldNodes.back();
            meshfile::WorldFileNode* node = fileNodes.back();
            worldNodes.pop_back();
            fileNodes.pop_back();
            // Pushed last to first, so that child 0 is popped first and the vertices come out in
            // depth-first order.
            for (std::size_t c = world->children.size(); c-- > 0;) {
                worldNodes.push_back(world->children[c].get());
                fileNodes.push_back(&node->children[c]);
            }
            for (std::size_t o = 0; o < world->data->objects.size(); ++o)
                for (std::size_t k = 0; k < world->data->objects[o]->strips.size(); ++k) {
                    auto vertices = world->StripVertices(world->data->objects[o]->strips[k]);
                    // The strip starts where the table now ends: if the first strip has 5 vertices
                    // it gets 0 and the second gets 5. Must be set before the insert below.
                    node->objects[o].strips[k].firstVertex = static_cast<std::int32_t>(file.vertices.size());
                    file.vertices.insert(file.vertices.end(), vertices.begin(), vertices.end());
                }
        }
    }
    return meshfile::WriteWorldFile(file);
}

bool MeshWorld::SaveMeshWorld(const std::string& path) const {
    auto bytes = WriteMeshWorldBytes();
    // The bytes are complete before the file is touched, so a world that cannot be written leaves
    // the existing file alone.
    return bytes && platform::WriteFileAtomic(path, *bytes);
}

std::optional<std::vector<std::uint8_t>> MeshWorld::BuildCacheBytes() {
    auto device = platform::CreateNullDevice(1, 1);  // optimises on the CPU like any device
    IndexedMeshBuilder builder(device.get(), false, LevelCapacity(), "");
    int subset = 0;
    // Numbers the subsets from 0 just as BuildIndexed does, so the ids in the cache match those
    // given to the objects on loading.
    FeedIndexed(builder, subset);
    // Indices in the cache have 16 bits and reach 65535, so 65536 vertices are the most that can
    // be addressed.
    if (!builder.Finish() || builder.Data().vertices.size() > 0x10000) return std::nullopt;
    return meshfile::WriteCacheFile(builder.Data());
}

// ---------------------------------------------------------------------------------------- level mesh

void MeshWorld::FeedIndexed(IndexedMeshBuilder& builder, int& subset) {
    // Visits children before the node's own objects and counts subset up by reference through the
    // whole tree, so every object gets a number of its own. Changing this order changes the
    // numbers and no longer fits caches already written.
    for (auto& child : children) child->FeedIndexed(builder, subset);
    for (auto& object : data->objects) {
        object->subset = subset;
        builder.BeginSubset(subset++);
        for (const Strip& strip : object->strips) builder.AddStrip(StripVertices(strip));
    }
}

std::size_t MeshWorld::LevelCapacity() const {
    // 4 x the vertex count, but never less than one vertex per triangle corner: corners that match nothing
    // (a NaN never compares equal) each take a vertex, and a file must not be able to reach the capacity.
    std::size_t triangles = 0;
    std::vector<const MeshWorld*> nodes{this};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& child : nodes[i]->children) nodes.push_back(child.get());
        for (const auto& object : nodes[i]->data->objects)
            for (const Strip& strip : object->strips) triangles += static_cast<std::size_t>(std::max(strip.triangleCount, 0));
    }
    // With 100 vertices and 150 triangles this is the larger of 400 and 450, plus 1, so 451. The
    // extra one keeps even the worst case of 450 separate corners below the capacity.
    return std::max(4 * shared->vertices.size(), 3 * triangles) + 1;
}

void MeshWorld::BuildIndexed() {
    // The level mesh lies in the WorldShared and covers the whole tree, so a call on any other
    // node does nothing.
    if (root != this) return;
    IndexedMeshBuilder builder(meshdevice::DeviceOf(graphics), meshdevice::DynamicMeshesOf(graphics),
                               LevelCapacity(), shared->cacheName);
    int subset = 0;
    FeedIndexed(builder, subset);
    shared->levelMesh = builder.Finish();
    // Stays false when the builder gives no mesh.
    shared->indexed = shared->levelMesh != nullptr;
    // The shared table also goes to the GPU as one vertex buffer, for strip drawing and DrawStamped.
    platform::GpuDevice* device = meshdevice::DeviceOf(graphics);
    // An existing buffer is kept, so calling this again does not upload the table a second time.
    if (device && !shared->vertices.empty() && !shared->vertexBuffer) {
        std::size_t bytes = shared->vertices.size() * sizeof(MeshVertex);
        auto buffer = device->CreateVertexBuffer(bytes, platform::VertexFormat::PositionNormalTex,
                                                 platform::BufferUsage::Managed);
        // Kept only when the write succeeded; otherwise vertexBuffer stays null instead of holding
        // a buffer with undefined content.
        if (buffer && buffer->Write(0, shared->vertices.data(), bytes)) shared->vertexBuffer = std::move(buffer);
    }
}

void MeshWorld::CollectFlat(std::vector<MeshFace>& flat) {
    for (auto& child : children) child->CollectFlat(flat);
    for (auto& object : data->objects) {
        for (const MeshFace& face : object->faces) flat.push_back(face);
        for (const Strip& strip : object->strips) {
            auto v = StripVertices(strip);
            // Every second triangle of a strip runs the other way round, so two corners are
            // swapped to give all the same winding: vertices 0 to 3 become (0, 1, 2) and (1, 3,
            // 2). Writing the test as i + 2 < size also copes with strips of fewer than 3
            // vertices.
            for (std::size_t i = 0; i + 2 < v.size(); ++i)
                flat.push_back(i % 2 == 0 ? MeshFace{v[i], v[i + 1], v[i + 2]} : MeshFace{v[i], v[i + 2], v[i + 1]});
        }
    }
    // The qualified name calls the base version for this node alone; the override below would
    // start from the root again or return at once.
    Mesh::BuildObjectMeshes();
}

void MeshWorld::BuildObjectMeshes() {
    // Runs once for the whole tree: as soon as the flat list holds triangles, further calls
    // return.
    if (root != this || !shared->flatTriangles.empty()) return;
    CollectFlat(shared->flatTriangles);
}

// -------------------------------------------------------------------------------------- subdivision

bool MeshWorld::TakeFromParent(MeshWorld& parent, const BoundingBox& box, bool keep) {
    // Joins the parent's tree before extracting, so the new node uses the same transform, root and
    // WorldShared as the one it is cut from.
    transform = parent.transform;
    root = parent.root;
    shared = parent.shared;
    return ExtractBox(parent, box, keep);
}

bool MeshWorld::SubdivideCells(const std::array<float, 3>& start, const std::array<int, 3>& counts,
                               const std::array<float, 3>& cell, bool strip) {
    for (int c : counts)
        if (c <= 0) return false;
    // Written as a negated comparison so that NaN is refused as well as zero and negative sizes.
    for (float f : cell)
        if (!(f > 0) || !std::isfinite(f)) return false;
    if (static_cast<long long>(counts[0]) * counts[1] * counts[2] > kMaxCells) {
        gDebugLog.Log("Subdivision refused: %d x %d x %d cells", counts[0], counts[1], counts[2]);
        return false;
    }
    // Cells are gathered here first, so the children list stays unchanged when no cell receives
    // anything.
    std::vector<std::unique_ptr<MeshWorld>> kept;
    for (int x = 0; x < counts[0]; ++x)
        for (int y = 0; y < counts[1]; ++y)
            for (int z = 0; z < counts[2]; ++z) {
                BoundingBox box;
                box.min = {start[0] + cell[0] * float(x), start[1] + cell[1] * float(y), start[2] + cell[2] * float(z)};
                box.max = box.min + Vector3(cell[0], cell[1], cell[2]);
                auto child = std::unique_ptr<MeshWorld>(new MeshWorld(graphics, root));
                // A cell that takes nothing from the parent is destroyed at once, so the tree has
                // no empty nodes from empty space.
                if (!child->TakeFromParent(*this, box, false)) continue;
                if (strip) {
                    // The strips must exist before CompileStrips can work on them.
                    child->StripObjects();
                    child->CompileStrips();
                }
                kept.push_back(std::move(child));
            }
    if (kept.empty()) return false;
    for (auto& child : kept) children.push_back(std::move(child));
    // A group node holds no objects of its own.
    data->objects.clear();
    return true;
}

void MeshWorld::Subdivide(int nx, int ny, int nz, bool strip) {
    const BoundingBox& box = data->box;
    std::array<int, 3> counts{nx, ny, nz};
    std::array<float, 3> cell{};
    const float extent[3] = {box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
    for (int k = 0; k < 3; ++k) {
        if (counts[k] <= 0) return;
        // An extent of 10 split into 4 gives cells of 2.5; together the cells span the box
        // exactly, apart from rounding.
        cell[k] = extent[k] / float(counts[k]);
        if (!(cell[k] > 0)) cell[k] = 1.0f;  // a flat box still gets cells
    }
    SubdivideCells({box.min.x, box.min.y, box.min.z}, counts, cell, strip);
}

void MeshWorld::SubdivideGrid(int size, bool strip) {
    if (size <= 0) return;
    const BoundingBox& box = data->box;
    // One range serves all three axes, which gives a cubic grid of equal cells even for a long,
    // flat box.
    float lowest = std::min({box.min.x, box.min.y, box.min.z});
    float highest = std::max({box.max.x, box.max.y, box.max.z});
    // Tested before the casts below, because converting a float that is infinite, NaN or out of
    // range to an integer is undefined.
    if (!std::isfinite(lowest) || !std::isfinite(highest) || lowest < -1e9f || highest > 1e9f || lowest > highest) return;
    long long low = static_cast<long long>(lowest), high = static_cast<long long>(highest);
    // Integer division rounds towards zero, so extra cells on both sides make sure the box is
    // covered. With size 10 and a range of -25 to 47, start is 10 * (-2 - 1) = -30 and end is 10 *
    // (4 + 2) = 60, giving 9 cells per axis.
    long long start = size * (low / size - 1), end = size * (high / size + 2);
    long long count = (end - start) / size;
    // Limits one axis only, so that the count fits an int; SubdivideCells then limits the product,
    // which allows at most 100 cells per axis here.
    if (count <= 0 || count > kMaxCells) return;
    int n = static_cast<int>(count);
    float s = float(start), edge = float(size);
    SubdivideCells({s, s, s}, {n, n, n}, {edge, edge, edge}, strip);
}

// -------------------------------------------------------------------------------- transform, finders

void MeshWorld::MultiplyTransform(const Matrix& matrix) {
    // Acts on the root's matrix even when called on a child, so the whole tree moves.
    if (transform) transform->MultiplyBy(matrix);
}

void MeshWorld::ResetTransform() {
    if (transform) transform->Identity();
}

// Matches the exact name, including case, unlike FindPath and FindPoint. Matches are appended,
// children first, without clearing the list; the pointers stay owned by the nodes.
void MeshWorld::FindObjects(std::string_view text, std::vector<GeomObject*>& result) {
    for (auto& child : children) child->FindObjects(text, result);
    for (auto& object : data->objects)
        if (object->name == text) result.push_back(object.get());
}

// The first match wins if names repeat. The pointer goes into the shared vector, so it is valid
// only until paths are added or the world is read again.
WorldPath* MeshWorld::FindPath(std::string_view name) {
    for (WorldPath& path : shared->paths)
        if (text::EqualsNoCase(path.name, name)) return &path;
    return nullptr;
}

// A missing name gives a default vector, which a real point could equal, so callers that must know
// the difference pass found; it may be null.
Vector3 MeshWorld::FindPoint(std::string_view name, bool* found) const {
    for (const NamedPoint& point : shared->points)
        if (text::EqualsNoCase(point.name, name)) {
            if (found) *found = true;
            return point.position;
        }
    if (found) *found = false;
    return {};
}
