// Mesh: a 3D model made of named objects (GeomObject), each with a material and triangles, drawn through
// Graphics.
//
// A model is authored as an ASE export ("<name>.ase") and shipped as "<name>.mesh", which holds the same
// content cut into triangle strips. Loading a ".mesh" builds one indexed mesh for the whole model (one
// subset per object), kept in "<name>.cached" so later runs skip that work (indexed_mesh_builder.h).
// Meshes made as instances share their source's MeshData.
//
// Graphics may be null (content tool, tests): everything but drawing and texture loading then works, and
// texture names are kept with the materials so models can be written back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/bounding_box.h"
#include "math/matrix.h"
#include "math/vector3.h"
#include "platform/gpu/gpu_device.h"
#include "world/ase_format.h"
#include "world/mesh_formats.h"

class Graphics;
class Texture;
class MaterialList;
struct Material;

using MeshVertex = meshfile::MeshVertex;
using MeshFace = meshfile::AseFace;  // three corners

struct MeshMaterial {
    platform::GpuMaterial material;  // diffuse, ambient, specular, emissive, power
    Texture* texture = nullptr;      // from the device's shared list; released by the MeshData that loaded it
    std::string textureName;         // as the file names it; "" for none
    std::uint8_t transparent = 0;    // diffuse alpha is not 1: drawn with alpha blending
    std::uint8_t reflect = 0;        // drawn with stencil reference 1

    // The file form (colours, power, reflect flag, texture name) and back. transparent is set from the
    // diffuse alpha.
    meshfile::MaterialRecord ToRecord() const;
    static MeshMaterial FromRecord(const meshfile::MaterialRecord& record);
};

// Triangle i of a strip uses vertices i, i+1, i+2; odd triangles are drawn with reversed winding.
struct Strip {
    int triangleCount = 0;
    std::vector<MeshVertex> vertices;  // triangleCount + 2 until the mesh is compiled, then empty
    int firstVertex = 0;               // in the packed vertex array (or a world's shared table) once compiled
};

// Flags the mesh world reads from an object's name.
struct GeomNameFlags {
    bool overlay = false;      // "O:" (any case): drawn by DrawLate
    bool transparent = false;  // "T:" (any case): drawn after the opaque objects
    bool glass = false;        // "N:GLASS" (any case): drawn after the opaque objects without depth writes
    bool event = false;        // "E:" (any case): never drawn, receives no shadow
    bool noShadow = false;     // contains "(NOSHADOW)" (exact case)
    bool wantsDepth = false;   // contains "(WANTZ)" (exact case): a transparent object that writes depth
    bool operator==(const GeomNameFlags&) const = default;
};

GeomNameFlags NameFlagsOf(std::string_view name);

struct GeomObject {
    int materialIndex = 0;
    std::string name;
    Vector3 position;  // the node position, stored but not used for drawing
    std::vector<MeshFace> faces;
    std::vector<Strip> strips;
    bool stripped = false;
    int subset = 0;
    std::unique_ptr<platform::GpuMesh> objectMesh;  // after BuildObjectMeshes
    GeomNameFlags flags;
    int frameStamp = -1;  // the device frame in which it was last drawn (DrawStamped)

    // Sets the name and the flags from it.
    void SetName(std::string_view text);
    int TriangleCount() const;
};

struct MeshData {
    MeshData();
    ~MeshData();
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;

    std::vector<MeshMaterial> materials;
    std::vector<std::unique_ptr<GeomObject>> objects;
    std::vector<MeshVertex> vertices;  // all strips, packed (CompileStrips)
    bool packed = false;               // strips hold no copies: their vertices are in `vertices`
    std::unique_ptr<platform::GpuVertexBuffer> vertexBuffer;
    bool compiled = false;             // packed and in the vertex buffer
    std::unique_ptr<platform::GpuMesh> indexedMesh;
    std::string cacheName;  // the load name cut at its first '.', plus ".cached"
    BoundingBox box;
    bool sphereValid = false;
    Vector3 sphereCentre;
    float sphereRadius = 0;
    bool ownsTextures = true;
    Graphics* textureOwner = nullptr;  // the device the textures were loaded from

    // The bounding sphere of the box (computed once): centre (min + max) / 2, radius |min - centre|.
    void BoundingSphere(Vector3& centre, float& radius);
};

class Mesh {
public:
    explicit Mesh(Graphics* graphics);
    // An instance: shares source's data (which must stay loaded as long as the instance draws).
    Mesh(Graphics* graphics, std::shared_ptr<MeshData> shared);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Virtual operations in their fixed order.
    virtual ~Mesh();
    // One indexed mesh per object (no cache); sets the indexed flag.
    virtual void BuildObjectMeshes();
    // One indexed mesh for the whole model, each object a subset (0, 1, 2 ... in order), with the cache.
    virtual void BuildIndexedMesh();
    // "<name>.mesh" if it exists (then BuildIndexedMesh), else "<name>.ase" imported with the strip flag
    // (then BuildObjectMeshes). False when neither could be read.
    virtual bool Load(std::string_view name, bool strip);
    virtual void DrawObject(GeomObject* object);
    virtual void DrawObjectAt(const Matrix& matrix, GeomObject* object);
    // All objects; with a list, entry k is object k's material (the list must hold one per object).
    virtual void Draw(MaterialList* materials);
    virtual void DrawAt(const Matrix& matrix, MaterialList* materials);
    // Moves (or with keep, copies) every face of source's unstripped objects that overlaps box into this
    // mesh's fresh data. False when no face was taken.
    virtual bool ExtractBox(Mesh& source, const BoundingBox& box, bool keep);
    // The bounding sphere, in model coordinates, against the device's frustum.
    virtual bool IsVisible();
    // Clears the list, then appends a copy of each object's material in object order.
    virtual void CollectMaterials(MaterialList& list);
    // Per-frame hook for level machinery; false here.
    virtual bool Update();

    // --- loading and writing (no GPU needed)
    // ".mesh" bytes; the objects are stripped and the mesh compiled. False (mesh left empty) when corrupt.
    bool ReadMeshBytes(std::span<const std::uint8_t> bytes);
    // Imports "<name>.ase" (resolved as a game name); see ImportAseText.
    bool ImportAse(std::string_view name, bool strip);
    // Imports ASE text. With strip, every object is stripped and the mesh compiled.
    bool ImportAseText(std::string_view text, bool strip);
    // Cuts every unstripped object into strips; an object that fails shows "Optimize requested, but
    // failed!" and stays drawn from faces.
    void StripObjects();
    // Packs all strips into one vertex array and vertex buffer; only when every object is stripped.
    void CompileStrips();
    // The ".mesh" form of this model (std::nullopt when an object is not stripped or a name is too long).
    std::optional<std::vector<std::uint8_t>> WriteMeshBytes() const;
    // Writes WriteMeshBytes to an on-disk path through a temporary file; false when it cannot.
    bool SaveMesh(const std::string& path) const;
    meshfile::AseScene ToAseScene() const;
    // The vertices of a strip: its own copy, or its range of the packed array once compiled (of the world's
    // shared vertex table for a mesh world read from a file). Empty when the range lies outside the table.
    std::span<const MeshVertex> StripVertices(const Strip& strip) const;
    // Adds an object built in code (tests, content tool); the material is appended and used by it.
    GeomObject& AddObject(std::string_view name, const MeshMaterial& material);
    // Grows the box by every face corner and strip vertex of every object.
    void ComputeBox();

    MeshData& Data() { return *data; }
    const MeshData& Data() const { return *data; }
    const std::shared_ptr<MeshData>& SharedData() const { return data; }
    Graphics* GetGraphics() const { return graphics; }
    bool Indexed() const { return indexed; }
    bool OwnsData() const { return ownsData; }

protected:
    // Replaces the data with a fresh one (ExtractBox, loads).
    void ResetData();
    // Loads every material's texture through the device's shared list (no-op without graphics).
    void LoadTextures();
    // Applies one material (Graphics::SetMaterial).
    void ApplyMaterial(const MeshMaterial& material);
    // Draws one object from whatever form it has (subset, vertex buffer, memory) with the list's material
    // when given, else its own.
    void DrawObjectGeometry(GeomObject& object, const Material* listMaterial);
    // The object's own material (a zero material when its index lies outside the table).
    const MeshMaterial& MaterialOf(const GeomObject& object) const;

    Graphics* graphics = nullptr;
    std::shared_ptr<MeshData> data;
    // When set, strips without copies index this table instead of data->vertices (mesh worlds).
    const std::vector<MeshVertex>* stripTable = nullptr;
    bool ownsData = true;
    bool indexed = false;
};

// The game name with ".cached" in place of everything from the first '.'; names without a '.' get
// ".cached" appended.
std::string CacheNameFor(std::string_view loadName);
