// Mesh drawing, visibility, materials and textures: everything of Mesh that talks to Graphics.
#include <cstring>

#include "graphics/graphics.h"
#include "graphics/texture.h"
#include "world/mesh.h"
#include "world/mesh_device.h"

namespace meshdevice {

// Draws the objects of a mesh and ties their materials and textures to Graphics. Draw, DrawAt,
// DrawObject and DrawObjectAt all end in DrawObjectGeometry, which sets the material and then
// draws from an indexed mesh, from a vertex buffer or straight from memory. Textures must be
// loaded through LoadTextures first, since it also records the Graphics that the MeshData
// destructor later releases them through. Without a Graphics or a device, drawing does nothing.
platform::GpuDevice* DeviceOf(Graphics* graphics) { return graphics ? graphics->Device() : nullptr; }
bool DynamicMeshesOf(Graphics* graphics) { return graphics && graphics->dynamicMeshes; }

Texture* LoadTexture(Graphics* graphics, const std::string& name) {
    if (!graphics || name.empty()) return nullptr;
    return graphics->LoadTexture(name.c_str(), true);
}

void ReleaseTexture(Graphics* graphics, Texture* texture) {
    if (graphics && texture) graphics->ReleaseTexture(texture);
}

}  // namespace meshdevice

namespace {

Material ToMaterial(const MeshMaterial& m) {
    Material material;
    material.d3d = m.material;
    material.texture = m.texture;
    material.translucent = m.transparent != 0;
    material.stencilMark = m.reflect != 0;
    return material;
}

// Has static lifetime, so MaterialOf can hand out a reference to it for an object whose material
// index is out of range.
const MeshMaterial kNoMaterial{};

}  // namespace

// Releases through the Graphics stored by LoadTextures; data that does not own its textures leaves
// them to whoever does.
MeshData::~MeshData() {
    if (!ownsTextures) return;
    for (MeshMaterial& m : materials) {
        meshdevice::ReleaseTexture(textureOwner, m.texture);
        m.texture = nullptr;
    }
}

void Mesh::LoadTextures() {
    if (!graphics) return;
    // Filled slots are skipped, so a second call loads only what is still missing and takes no
    // second reference.
    for (MeshMaterial& m : data->materials)
        if (!m.texture && !m.textureName.empty()) m.texture = meshdevice::LoadTexture(graphics, m.textureName);
    data->textureOwner = graphics;
}

const MeshMaterial& Mesh::MaterialOf(const GeomObject& object) const {
    if (object.materialIndex < 0 || static_cast<std::size_t>(object.materialIndex) >= data->materials.size())
        return kNoMaterial;
    return data->materials[static_cast<std::size_t>(object.materialIndex)];
}

void Mesh::ApplyMaterial(const MeshMaterial& material) {
    if (graphics) graphics->SetMaterial(ToMaterial(material));
}

// With no frustum to test against, the mesh counts as visible. The sphere's centre is passed on
// without applying a world transform here.
bool Mesh::IsVisible() {
    if (!graphics || !graphics->frustum) return true;
    Vector3 centre;
    float radius = 0;
    data->BoundingSphere(centre, radius);
    return graphics->frustum->ContainsSphere(centre.x, centre.y, centre.z, radius);
}

// Adds one entry per object in object order, with kNoMaterial standing in for a bad index, because
// Draw looks up entry k for object k.
void Mesh::CollectMaterials(MaterialList& list) {
    list.Clear();
    for (const auto& object : data->objects) list.Add(ToMaterial(MaterialOf(*object)));
}

void Mesh::DrawObjectGeometry(GeomObject& object, const Material* listMaterial) {
    platform::GpuDevice* device = meshdevice::DeviceOf(graphics);
    if (!device) return;
    if (data->compiled) {
        if (listMaterial)
            graphics->SetMaterial(*listMaterial);
        else
            ApplyMaterial(MaterialOf(object));
        if (indexed) {
            // An object's own mesh holds just that object, hence subset 0; in the mesh shared by
            // all objects, the subset number selects its triangles.
            if (object.objectMesh)
                device->DrawSubset(*object.objectMesh, 0);
            else if (data->indexedMesh)
                device->DrawSubset(*data->indexedMesh, static_cast<std::uint32_t>(object.subset));
            return;
        }
        device->SetStreamSource(data->vertexBuffer.get(), sizeof(MeshVertex));
        for (const Strip& strip : object.strips)
            device->DrawPrimitive(platform::PrimitiveType::TriangleStrip, static_cast<std::size_t>(strip.firstVertex),
                                  static_cast<std::size_t>(strip.triangleCount));
        return;
    }
    // Not compiled: always the object's own material, and every primitive from memory.
    ApplyMaterial(MaterialOf(object));
    if (object.stripped) {
        for (const Strip& strip : object.strips) {
            auto vertices = StripVertices(strip);
            // The count passed below is size() - 2 in unsigned arithmetic, so a single vertex
            // would wrap to a huge number.
            if (vertices.size() < 3) continue;
            device->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleStrip, vertices.size() - 2,
                                            vertices.data(), sizeof(MeshVertex));
        }
    } else {
        // A single triangle is a strip with a primitive count of 1.
        for (const MeshFace& face : object.faces)
            device->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleStrip, 1, face.data(), sizeof(MeshVertex));
    }
}

void Mesh::DrawObject(GeomObject* object) {
    if (!graphics || !object) return;
    graphics->Set3D();
    DrawObjectGeometry(*object, nullptr);
}

void Mesh::DrawObjectAt(const Matrix& matrix, GeomObject* object) {
    if (!graphics) return;
    // The transform is set even if the object turns out to be null, and it stays set after the
    // call.
    graphics->SetWorldTransform(&matrix);
    DrawObject(object);
}

void Mesh::Draw(MaterialList* materials) {
    if (!graphics || !IsVisible()) return;
    graphics->Set3D();
    for (std::size_t k = 0; k < data->objects.size(); ++k) {
        // A null entry, or no list at all, makes DrawObjectGeometry fall back to the object's own
        // material.
        const Material* listMaterial = materials ? materials->Get(static_cast<int>(k)) : nullptr;
        DrawObjectGeometry(*data->objects[k], listMaterial);
    }
}

void Mesh::DrawAt(const Matrix& matrix, MaterialList* materials) {
    if (!graphics) return;
    graphics->SetWorldTransform(&matrix);
    Draw(materials);
}
