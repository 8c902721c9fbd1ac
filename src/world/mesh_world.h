// MeshWorld: a level (or a piece of level machinery) as a tree of nodes whose leaves hold GeomObjects, with
// the level-wide data a race needs besides geometry: lights, fog and ambient colours, named points and
// named paths.
//
// Levels are shipped as "<name>.meshworld" (mesh_formats.h) beside "<name>.cached": all strips draw from one
// shared vertex table, and the whole level is one indexed mesh with a subset per object. A world imported
// from an ASE export instead holds faces and is turned into a tree with Subdivide or SubdivideGrid.
//
// Every node of a tree uses the root's transform and the root's WorldShared block. An instance is a new
// tree of the same shape sharing another tree's data, with its own transform; it never frees shared data.
// Object names carry drawing instructions (GeomNameFlags, mesh.h). A corrupt or truncated ".meshworld"
// never crashes the reader: LoadWorld then takes the "COULD NOT LOAD" path.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/bounding_box.h"
#include "math/matrix.h"
#include "math/vector3.h"
#include "world/mesh.h"
#include "world/mesh_formats.h"
#include "world/world_path.h"

class Light;
class MeshWorld;

struct NamedPoint {
    std::string name;
    Vector3 position;
    std::array<float, 3> extra{};             // three further floats (angles for most users)
    std::array<float, 3> scale{1, 1, 1};      // three floats that start at 1
    bool hasMaterial = false;
    MeshMaterial material;
};

// A directional light of the level, as the file gives it (only lights of type 0 are kept).
struct WorldLight {
    Vector3 position, direction, colour;
};

struct WorldShared {
    WorldShared();
    ~WorldShared();
    WorldShared(const WorldShared&) = delete;
    WorldShared& operator=(const WorldShared&) = delete;

    std::string cacheName;
    std::vector<MeshWorld*> attached;  // drawn, shadowed and late-drawn with this world; not owned
    bool loadedFromMeshWorld = false;
    std::vector<MeshVertex> vertices;  // every strip vertex of the level
    int triangleCount = 0;
    std::array<float, 3> fogColour{}, ambientColour{};
    std::vector<WorldLight> lights;
    std::vector<std::unique_ptr<Light>> lightObjects;  // made by InstallLights, one per light
    std::vector<NamedPoint> points;
    std::vector<WorldPath> paths;
    bool indexed = false;
    std::unique_ptr<platform::GpuMesh> levelMesh;  // one subset per object
    bool noShadows = false;
    std::vector<MeshFace> flatTriangles;  // every strip triangle (BuildFlat)
    std::unique_ptr<platform::GpuVertexBuffer> vertexBuffer;  // the shared vertex table on the GPU
    Graphics* textureOwner = nullptr;                          // loaded the named points' textures
};

class MeshWorld : public Mesh {
public:
    static constexpr int kShadowTriangles = 2048;

    explicit MeshWorld(Graphics* graphics);
    // A new tree of source's shape sharing its data and WorldShared, with its own identity transform.
    static std::unique_ptr<MeshWorld> MakeInstance(const MeshWorld& source);

    // --- virtual operations, in their fixed order (0-11 are Mesh's)
    ~MeshWorld() override;
    // BuildFlat: (root, once) the flat triangle list of every strip triangle of every object, and each
    // object's own indexed mesh built without cache.
    void BuildObjectMeshes() override;
    // Uses the node box.
    bool IsVisible() override;
    // "<name>.meshworld" if it exists (then BuildIndexed); otherwise "<name>.ase" unstripped (then
    // BuildFlat). When neither loads (or the ".meshworld" is corrupt): a message box with the name, titled
    // "COULD NOT LOAD", and the program ends with exit code 0.
    virtual void LoadWorld(std::string_view name);
    // Builds this node (and its children) from a node of a read file; root is the tree's root.
    virtual void ReadNode(const meshfile::WorldFileNode& node, MeshWorld* root);
    // Reads a whole ".meshworld" file (an on-disk path); false when missing, truncated or corrupt (the world
    // is then left empty).
    virtual bool ReadMeshWorld(const std::string& path);
    // The level mesh: one IndexedMeshBuilder with the world's cache; objects are subsets 0, 1, 2 ... in
    // depth-first order.
    virtual void BuildIndexed();
    // Splits this node's box into nx x ny x nz cells (x outer, then y, then z), moving the faces.
    virtual void Subdivide(int nx, int ny, int nz, bool strip);
    // Splits into cubic cells of edge size.
    virtual void SubdivideGrid(int size, bool strip);
    // Draws the tree (see the drawing notes in mesh_world_draw.cpp). mode 2 draws every node unculled.
    virtual void Draw(bool topLevel, int mode);
    // The overlay list, then each attached object's DrawLate.
    virtual void DrawLate();
    // Redraws the listed objects that were drawn in the current frame, as level-mesh subsets.
    virtual void DrawStamped(const std::vector<GeomObject*>& objects);
    // transform = matrix * transform, when there is a transform.
    virtual void MultiplyTransform(const Matrix& matrix);
    virtual void ResetTransform();
    // Uses the parent's transform, then ExtractBox from it.
    virtual bool TakeFromParent(MeshWorld& parent, const BoundingBox& box, bool keep);

    using Mesh::Draw;

    // --- non-virtual
    void BuildFlat() { BuildObjectMeshes(); }
    // Parses ".meshworld" bytes into this (emptied) world, making it a root; false when corrupt.
    bool ReadMeshWorldBytes(std::span<const std::uint8_t> bytes);
    // The ".meshworld" form of this tree (std::nullopt when it cannot be stored: an object not stripped
    // into the shared table, a name too long).
    std::optional<std::vector<std::uint8_t>> WriteMeshWorldBytes() const;
    // Writes WriteMeshWorldBytes to an on-disk path through a temporary file; false when it cannot.
    bool SaveMeshWorld(const std::string& path) const;
    // The ".cached" bytes of this world's level mesh, built and optimised without a GPU, for the content
    // tool to ship beside the ".meshworld" (std::nullopt when the mesh has too many vertices for the file).
    std::optional<std::vector<std::uint8_t>> BuildCacheBytes();
    // Collects, through the whole tree, the objects whose name equals text.
    void FindObjects(std::string_view text, std::vector<GeomObject*>& result);
    // The path of that name (any case), or null.
    WorldPath* FindPath(std::string_view name);
    // The point's position and true, or (0, 0, 0) and false (names compare without regard to case).
    Vector3 FindPoint(std::string_view name, bool* found = nullptr) const;
    // Switches all eight light slots off and installs the world's lights into slots 0, 1, 2 ...
    void InstallLights();
    // Casts a round shadow under a point onto the level (see mesh_world_shadow.cpp); draws nothing without a
    // texture.
    void DrawShadow(float x, float y, float z, float radius, Texture* texture, float strength, bool first);

    // --- tree
    MeshWorld& AddChild();
    bool IsGroup() const { return !children.empty(); }
    const std::vector<std::unique_ptr<MeshWorld>>& Children() const { return children; }
    MeshWorld* Root() const { return root; }
    Matrix* Transform() const { return transform; }
    WorldShared& Shared() { return *shared; }
    const WorldShared& Shared() const { return *shared; }
    bool IsInstance() const { return instance; }
    Matrix& OwnMatrix() { return ownMatrix; }
    // The shadow triangles collected by the last DrawShadow (36-byte vertices, three per triangle).
    static const std::vector<platform::VertexPositionNormalDiffuseTex>& ShadowBuffer();

    // The deferred lists of the last Draw (only the root's are used).
    std::vector<GeomObject*> glassList, transparentList, overlayList;

protected:
    MeshWorld(Graphics* graphics, MeshWorld* rootNode);
    void SetLoadedFlag(bool loaded);
    // Loads the textures of every node's materials and of the named points.
    void LoadTreeTextures();
    void DrawNode(bool topLevel, int mode);
    void DrawDeferred(std::vector<GeomObject*>& list, bool transparentPass);
    void DrawLevelObject(GeomObject& object);
    void ShadowNode(const Vector3& worldPoint, float radius, float strength);
    void FeedIndexed(class IndexedMeshBuilder& builder, int& subset);
    std::size_t LevelCapacity() const;
    void CollectFlat(std::vector<MeshFace>& flat);
    void WriteNode(meshfile::WorldFileNode& node) const;
    bool SubdivideCells(const std::array<float, 3>& start, const std::array<int, 3>& counts,
                        const std::array<float, 3>& cell, bool strip);
    static void InstanceTree(const MeshWorld& from, MeshWorld& to, MeshWorld* rootNode);

    std::vector<std::unique_ptr<MeshWorld>> children;
    MeshWorld* root = nullptr;
    Matrix* transform = nullptr;
    std::unique_ptr<Matrix> ownedTransform;
    Matrix ownMatrix;
    std::shared_ptr<WorldShared> shared;
    bool instance = false;
};
