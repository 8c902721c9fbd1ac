// MeshWorld drawing: the tree walk with its deferred glass, transparent and overlay lists, DrawLate,
// DrawStamped, lights and textures. Everything of MeshWorld that talks to Graphics except shadows.
//
// Drawing order of one frame (Draw at top level): the opaque objects of every visible node; then the glass
// list without depth writes; then the transparent list with near and far raised by 0.1, depth writes off
// (on only for "(WANTZ)" objects) and the stencil left untouched; then the attached objects. DrawLate draws
// the overlay list like the transparent list. Event objects are never drawn.
#include <algorithm>

#include "graphics/graphics.h"
#include "graphics/texture.h"
#include "world/mesh_device.h"
#include "world/mesh_world.h"

// A top-level Draw walks the node tree, draws plain objects at once and parks the others in lists
// on the root, which are replayed once the walk is over. The overlay list outlives Draw and is
// replayed by DrawLate, so DrawLate belongs after Draw in the same frame. Each object drawn is
// stamped with the frame counter, and DrawStamped uses that stamp to pick what it may redraw.
// Textures of named points and the installed lights live in the shared block, which releases them
// when it is destroyed.
WorldShared::WorldShared() = default;

// Runs when the last tree holding the block lets go of it, so instances can outlive the world they
// were made from. The point textures go back through the Graphics recorded by LoadTreeTextures.
WorldShared::~WorldShared() {
    lightObjects.clear();
    for (NamedPoint& point : points) {
        meshdevice::ReleaseTexture(textureOwner, point.material.texture);
        point.material.texture = nullptr;
    }
}

MeshWorld::~MeshWorld() = default;

void MeshWorld::LoadTreeTextures() {
    LoadTextures();
    for (auto& child : children) child->LoadTreeTextures();
    // Named points belong to the shared block, so just the root of a non-instance tree loads them.
    // The null check on the texture lets a repeated call fill in only what is still absent.
    if (root == this && graphics && !instance) {
        for (NamedPoint& point : shared->points)
            if (point.hasMaterial && !point.material.texture && !point.material.textureName.empty())
                point.material.texture = meshdevice::LoadTexture(graphics, point.material.textureName);
        shared->textureOwner = graphics;
    }
}

bool MeshWorld::IsVisible() {
    // The node box as a sphere against the frustum (the same test as a mesh's).
    return Mesh::IsVisible();
}

// Takes the first route available: a subset of the level mesh, strips from the shared vertex
// buffer, or strips passed from memory. It relies on the caller having set the world transform.
void MeshWorld::DrawLevelObject(GeomObject& object) {
    platform::GpuDevice* device = graphics->Device();
    // Stamped before the alpha test below, so an object skipped for zero alpha still counts as
    // drawn for DrawStamped.
    object.frameStamp = graphics->presentedFrames;
    ApplyMaterial(MaterialOf(object));
    if (shared->indexed && shared->levelMesh) {
        if (graphics->currentMaterial.d3d.diffuse.a == 0.0f) return;
        device->DrawSubset(*shared->levelMesh, static_cast<std::uint32_t>(object.subset));
        return;
    }
    if (shared->vertexBuffer) {
        device->SetStreamSource(shared->vertexBuffer.get(), sizeof(MeshVertex));
        for (const Strip& strip : object.strips)
            device->DrawPrimitive(platform::PrimitiveType::TriangleStrip, static_cast<std::size_t>(strip.firstVertex),
                                  static_cast<std::size_t>(strip.triangleCount));
        return;
    }
    for (const Strip& strip : object.strips) {
        auto vertices = StripVertices(strip);
        // A strip of n vertices makes n - 2 triangles, so 5 vertices give 3. With fewer than 2 the
        // unsigned subtraction would wrap to a huge count.
        if (vertices.size() >= 3)
            device->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleStrip, vertices.size() - 2,
                                            vertices.data(), sizeof(MeshVertex));
    }
}

// A group only passes the call on to its children; objects are drawn at the leaves. The parent
// tests each child's visibility, so the node the walk starts from is not culled here.
void MeshWorld::DrawNode(bool topLevel, int mode) {
    if (IsGroup()) {
        for (auto& child : children) {
            if (mode == 2) {
                child->DrawNode(false, 2);
            } else if (child->IsVisible()) {
                child->DrawNode(false, 1);
            }
        }
    } else if (!shared->loadedFromMeshWorld) {
        Mesh::Draw(nullptr);
    } else {
        for (auto& object : data->objects) {
            const GeomNameFlags& f = object->flags;
            if (f.event) continue;
            // The order of these tests decides where an object with several flags goes: overlay
            // wins over transparent, and transparent over glass. The lists hold plain pointers;
            // the node's data keeps ownership.
            if (f.overlay)
                root->overlayList.push_back(object.get());
            else if (f.transparent)
                root->transparentList.push_back(object.get());
            else if (f.glass)
                root->glassList.push_back(object.get());
            else
                DrawLevelObject(*object);
        }
    }
    (void)topLevel;
}

// Draws the objects of a deferred list, each with the material of the node that holds it.
void MeshWorld::DrawDeferred(std::vector<GeomObject*>& list, bool transparentPass) {
    platform::GpuDevice* device = graphics->Device();
    for (GeomObject* object : list) {
        // The material lives with the node; find it through the tree (lists are short).
        std::vector<MeshWorld*> nodes{this};
        // The vector grows while it is walked, giving a breadth-first search. An index stays valid
        // when push_back reallocates, where an iterator would not.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            MeshWorld* node = nodes[i];
            for (auto& child : node->children) nodes.push_back(child.get());
            bool mine = std::any_of(node->data->objects.begin(), node->data->objects.end(),
                                    [&](const std::unique_ptr<GeomObject>& o) { return o.get() == object; });
            if (!mine) continue;
            if (transparentPass && object->flags.wantsDepth) device->SetDepthWrite(true);
            // Called on the holding node rather than on this one, because the material lookup goes
            // through the node's own data.
            node->DrawLevelObject(*object);
            if (transparentPass && object->flags.wantsDepth) device->SetDepthWrite(false);
            break;
        }
    }
}

void MeshWorld::Draw(bool topLevel, int mode) {
    if (!graphics || !graphics->Device()) return;
    platform::GpuDevice* device = graphics->Device();
    graphics->SetWorldTransform(transform);
    if (topLevel) {
        // DrawNode adds to the root's lists while these lines clear this node's own, so a
        // top-level call is meant for the root. Without the clearing, last frame's objects would
        // be drawn again.
        glassList.clear();
        transparentList.clear();
        overlayList.clear();
        if (shared->loadedFromMeshWorld) graphics->Set3D();
    }
    DrawNode(topLevel, mode);
    if (!topLevel) return;

    if (!glassList.empty()) {
        device->SetDepthWrite(false);
        DrawDeferred(glassList, false);
        device->SetDepthWrite(true);
    }
    if (!transparentList.empty()) {
        // With a standard perspective projection, raising the near plane gives slightly smaller
        // depth values, so these surfaces win against opaque ones in the same place. Planes of 1
        // and 1000 become 1.1 and 1000.1, and the same 0.1 is subtracted afterwards.
        graphics->SetNearFar(graphics->nearPlane + 0.1f, graphics->farPlane + 0.1f);
        device->SetDepthWrite(false);
        device->SetStencilPass(platform::StencilOp::Keep);
        DrawDeferred(transparentList, true);
        device->SetStencilPass(platform::StencilOp::Replace);
        device->SetDepthWrite(true);
        graphics->SetNearFar(graphics->nearPlane - 0.1f, graphics->farPlane - 0.1f);
    }
    // The passes above switch depth writes directly on the device and finish with them on; this
    // gives the Graphics field the same value.
    graphics->zWriteCache = true;
    // Attached worlds draw as top-level trees with lists of their own, and always culled, even
    // when this world was drawn with mode 2. The self check stops a world that lists itself from
    // recursing forever.
    for (MeshWorld* attached : shared->attached)
        if (attached && attached != this) attached->Draw(true, 1);
}

void MeshWorld::DrawLate() {
    if (!graphics || !graphics->Device()) return;
    platform::GpuDevice* device = graphics->Device();
    // Set again because attached worlds drawn in between install their own transforms.
    graphics->SetWorldTransform(transform);
    if (!overlayList.empty()) {
        graphics->SetNearFar(graphics->nearPlane + 0.1f, graphics->farPlane + 0.1f);
        device->SetDepthWrite(false);
        device->SetStencilPass(platform::StencilOp::Keep);
        // The list is not emptied here, so a second call before the next top-level Draw draws the
        // same overlays again.
        DrawDeferred(overlayList, true);
        device->SetStencilPass(platform::StencilOp::Replace);
        device->SetDepthWrite(true);
        graphics->SetNearFar(graphics->nearPlane - 0.1f, graphics->farPlane - 0.1f);
        graphics->zWriteCache = true;
    }
    for (MeshWorld* attached : shared->attached)
        if (attached && attached != this) attached->DrawLate();
}

// Does nothing without a level mesh. Objects come out in tree order, not in the order of the given
// list, and a duplicate in that list is still drawn once.
void MeshWorld::DrawStamped(const std::vector<GeomObject*>& objects) {
    if (!graphics || !graphics->Device() || !shared->levelMesh) return;
    platform::GpuDevice* device = graphics->Device();
    if (shared->vertexBuffer) device->SetStreamSource(shared->vertexBuffer.get(), sizeof(MeshVertex));
    graphics->SetWorldTransform(transform);
    std::vector<MeshWorld*> nodes{this};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        MeshWorld* node = nodes[i];
        for (auto& child : node->children) nodes.push_back(child.get());
        for (auto& object : node->data->objects) {
            // Once presentedFrames has moved on, stamps from the earlier frame no longer match and
            // nothing is redrawn.
            if (object->frameStamp != graphics->presentedFrames) continue;
            if (std::find(objects.begin(), objects.end(), object.get()) == objects.end()) continue;
            node->ApplyMaterial(node->MaterialOf(*object));
            device->DrawSubset(*shared->levelMesh, static_cast<std::uint32_t>(object->subset));
        }
    }
}

void MeshWorld::InstallLights() {
    if (!graphics) return;
    // The slots were given raw pointers to the old lights, so they are emptied before those lights
    // are destroyed below.
    for (int slot = 0; slot < 8; ++slot) graphics->SetLight(slot, nullptr);
    shared->lightObjects.clear();
    int slot = 0;
    for (const WorldLight& w : shared->lights) {
        // With ten lights in the level, the first eight are installed and the last two are left
        // out.
        if (slot >= 8) break;
        auto light = std::make_unique<Light>(graphics);
        light->type = platform::LightType::Directional;
        light->diffuse = Colour(w.colour.x, w.colour.y, w.colour.z);
        light->ambient = Colour(0.75f, 0.75f, 0.75f);
        light->specular = Colour(0.0f, 0.0f, 0.0f);
        light->position = w.position;
        // The direction becomes a target point: position (0, 10, 0) with direction (0, -1, 0)
        // gives target (0, 9, 0).
        light->target = w.position + w.direction;
        light->enabled = true;
        graphics->SetLight(slot, light.get());
        // Moving the unique_ptr leaves the light at the same address, so the pointer just given to
        // the slot stays valid.
        shared->lightObjects.push_back(std::move(light));
        ++slot;
    }
}
