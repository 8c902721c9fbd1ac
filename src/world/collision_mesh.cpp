// CollisionMesh: tree building, the ".meshcollision" reader and writer, instancing, face queries and the
// diagnostic drawing.
//
// ".meshcollision" (little-endian; int = signed 32-bit, float = IEEE 32-bit), one node:
//   6 floats  box min x, y, z, max x, y, z
//   int       child count n; n > 0: n child nodes follow in this layout
//   otherwise int object count N, N times:
//     int name length L; L > 0: L bytes of name, zero-terminated
//     int triangle count T; T times 9 floats: x, y, z of corners 0, 1, 2
// The reader trusts nothing: every count is checked against the bytes that are left, so a corrupt file is a
// clean failure and never a huge allocation, an out-of-bounds read or a runaway recursion.
#include "platform/text_case.h"
#include "world/collision_mesh.h"

#include <algorithm>
#include <cstring>

#include "math/transform_math.h"
#include "world/ray_cast.h"

namespace {

// Smallest sizes of the records, used to bound counts by the bytes left.
constexpr std::size_t kNodeMinBytes = 6 * 4 + 4;
// An object with an empty name and no triangles: its name length and its triangle count.
constexpr std::size_t kObjectMinBytes = 4 + 4;
// Three corners of three floats; the normal is not stored, since AddFace computes it again on
// loading.
constexpr std::size_t kFaceBytes = 9 * 4;

}  // namespace

// Bounds-checked little-endian reading over a byte span; once a read fails every later read fails too.
class CollisionReader {
public:
    // Keeps a view and not a copy, so the data must outlive the reader.
    explicit CollisionReader(std::span<const std::uint8_t> data) : bytes(data) {}

    bool ReadInt(std::int32_t& value) {
        std::uint32_t raw = 0;
        if (!ReadRaw(raw)) {
            return false;
        }
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    bool ReadFloat(float& value) {
        std::uint32_t raw = 0;
        if (!ReadRaw(raw)) {
            return false;
        }
        // Copies the bit pattern; a cast from raw would convert the integer's value instead.
        std::memcpy(&value, &raw, sizeof value);
        return true;
    }
    // The && chain fixes the reading order x, y, z and stops at the first failure.
    bool ReadVector(Vector3& v) { return ReadFloat(v.x) && ReadFloat(v.y) && ReadFloat(v.z); }
    // A count that must be >= 0 and fit in the bytes left, each entry taking at least minBytes.
    bool ReadCount(std::int32_t& count, std::size_t minBytes) {
        if (!ReadInt(count) || count < 0) {
            return Fail();
        }
        // Dividing the bytes left avoids an overflowing product; minBytes must not be 0. With 100
        // bytes left and 36 per face, a count of 2 passes and 3 fails.
        if (static_cast<std::size_t>(count) > Remaining() / minBytes) {
            return Fail();
        }
        return true;
    }
    bool ReadName(std::string& name, int maxLength) {
        std::int32_t length = 0;
        if (!ReadInt(length) || length < 0 || length > maxLength ||
            static_cast<std::size_t>(length) > Remaining()) {
            return Fail();
        }
        const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
        // Stops at the first zero, or at the field's end when there is no terminator.
        const std::size_t used = strnlen(start, static_cast<std::size_t>(length));
        name.assign(start, used);
        // Advances by the stored length and not by the characters kept, so the triangle count
        // behind the name is read from the right place.
        offset += static_cast<std::size_t>(length);
        return true;
    }
    std::size_t Remaining() const { return bytes.size() - offset; }

private:
    bool ReadRaw(std::uint32_t& raw) {
        if (failed || Remaining() < 4) {
            return Fail();
        }
        const std::uint8_t* p = bytes.data() + offset;
        // Assembling the value from single bytes makes the result independent of the host's byte
        // order: 01 02 00 00 reads as 513.
        raw = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
              (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        offset += 4;
        return true;
    }
    // Returns false so that a caller can record the failure and leave in one statement. The flag
    // is not reset, so ReadRaw refuses from then on.
    bool Fail() {
        failed = true;
        return false;
    }

    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    bool failed = false;
};

// Counterpart of CollisionReader: an encoding changed here must change there too.
class CollisionWriter {
public:
    void WriteInt(std::int32_t value) {
        const auto raw = static_cast<std::uint32_t>(value);
        // Lowest byte first, so 513 becomes 01 02 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(raw >> shift));
        }
    }
    void WriteFloat(float value) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, &value, sizeof raw);
        WriteInt(static_cast<std::int32_t>(raw));
    }
    void WriteVector(const Vector3& v) {
        WriteFloat(v.x);
        WriteFloat(v.y);
        WriteFloat(v.z);
    }
    void WriteName(const std::string& name) {
        // An empty name is a bare length 0 without terminator; "ab" becomes length 3 followed by
        // three bytes. ReadName accepts both forms.
        if (name.empty()) {
            WriteInt(0);
            return;
        }
        WriteInt(static_cast<std::int32_t>(name.size() + 1));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }

    std::vector<std::uint8_t> bytes;
};

// The corner order decides the direction: exchanging k1 and k2 reverses the cross product. The
// sign change of y comes after normalizing and leaves the length as it is.
Vector3 FaceNormal(const Vector3& k0, const Vector3& k1, const Vector3& k2) {
    Vector3 n = Vec3Normalize(Cross(k0 - k2, k0 - k1));
    n.y = -n.y;
    return n;
}

// Derives both flags from the prefix, ignoring case: "e:door" sets event and report, "N:wall" only
// report, "wall" neither. Assigning name directly would leave the flags stale.
void CollisionObject::SetName(std::string_view text) {
    name.assign(text);
    event = text::StartsWithNoCase(name, "E:");
    report = event || text::StartsWithNoCase(name, "N:");
}

void CollisionObject::AddFace(const Vector3& k0, const Vector3& k1, const Vector3& k2) {
    faces.push_back(CollisionFace{{k0, k1, k2}, FaceNormal(k0, k1, k2)});
}

// Starts with an empty list instead of a null pointer, because the other methods dereference
// objects without a check.
CollisionMesh::CollisionMesh() : objects(std::make_shared<std::vector<CollisionObject>>()) {}

CollisionMesh::~CollisionMesh() = default;

void CollisionMesh::Clear() {
    children.clear();
    // A new list instead of emptying the old one, which instances may still share. The transform,
    // the root and an own matrix are kept, so a reload stays bound as before.
    objects = std::make_shared<std::vector<CollisionObject>>();
    box.Reset();
    fromMeshWorld = false;
}

const std::vector<CollisionObject>& CollisionMesh::Objects() const { return *objects; }

std::vector<CollisionObject>& CollisionMesh::MutableObjects() {
    // Building in code never writes through to an instance's source: copy on first write.
    if (objects.use_count() > 1) {
        // After one MakeInstance the count is 2, so the first write copies the list; the next
        // finds a count of 1 and writes in place. Face pointers taken before the copy still refer
        // to the shared list.
        objects = std::make_shared<std::vector<CollisionObject>>(*objects);
    }
    return *objects;
}

CollisionMesh& CollisionMesh::AddChild() {
    auto child = std::make_unique<CollisionMesh>();
    // The child takes over the binding as it is now. Later changes reach it through
    // SetTransformAll, not by assigning the parent's transform alone.
    child->transform = transform;
    child->root = root;
    child->fromMeshWorld = fromMeshWorld;
    children.push_back(std::move(child));
    // Nodes are held by pointer, so this reference stays valid when more children are added.
    return *children.back();
}

// Takes ownership but, unlike AddChild, leaves the child's transform, root and fromMeshWorld
// alone; the caller sets them if they should match. A null child adds nothing and returns this
// node.
CollisionMesh& CollisionMesh::AttachChild(std::unique_ptr<CollisionMesh> child) {
    if (!child) {
        return *this;
    }
    children.push_back(std::move(child));
    return *children.back();
}

std::unique_ptr<CollisionMesh> CollisionMesh::DetachChild(const CollisionMesh* child) {
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() == child) {
            // Moved out before the erase, which would otherwise destroy the node. Only direct
            // children are searched, and the detached node keeps its transform pointer, so that
            // matrix must live on or be replaced.
            std::unique_ptr<CollisionMesh> out = std::move(*it);
            children.erase(it);
            return out;
        }
    }
    return nullptr;
}

bool CollisionMesh::HasChild(const CollisionMesh* child) const {
    return std::any_of(children.begin(), children.end(), [child](const auto& c) { return c.get() == child; });
}

// The returned reference holds until the list grows again: finish filling one object before adding
// the next.
CollisionObject& CollisionMesh::AddObject(std::string_view name) {
    std::vector<CollisionObject>& list = MutableObjects();
    list.emplace_back();
    list.back().SetName(name);
    return list.back();
}

// Works from the leaves up, in stored coordinates without the transform. Run it after changing
// faces, since AddFace does not touch the boxes.
void CollisionMesh::ComputeBoxes() {
    box.Reset();
    auto widen = [this](const Vector3& p) {
        box.min = Vector3(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
        box.max = Vector3(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
    };
    if (IsGroup()) {
        for (const auto& child : children) {
            child->ComputeBoxes();
            // A child without any corner still has an inverted box and must not widen this one.
            if (child->box.min.x <= child->box.max.x) {
                widen(child->box.min);
                widen(child->box.max);
            }
        }
        // A group's box comes from its children alone.
        return;
    }
    for (const CollisionObject& object : *objects) {
        for (const CollisionFace& face : object.faces) {
            for (const Vector3& corner : face.corner) {
                widen(corner);
            }
        }
    }
}

std::size_t CollisionMesh::FaceCount() const {
    std::size_t count = 0;
    for (const auto& child : children) {
        count += child->FaceCount();
    }
    for (const CollisionObject& object : *objects) {
        count += object.faces.size();
    }
    return count;
}

void CollisionMesh::SetTransformAll(const Matrix* shared) {
    // The nodes share the pointer, not a copy: changing the matrix later moves the whole tree, and
    // the matrix must outlive its use here.
    transform = shared;
    for (const auto& child : children) {
        child->SetTransformAll(shared);
    }
}

void CollisionMesh::BindTransform(const Matrix* shared) {
    // Frees the own matrix first, so shared must not be the pointer that OwnTransform returned.
    ownTransform.reset();
    SetTransformAll(shared);
}

// Duplicates the node tree but shares the face lists, so an instance costs little memory. The copy
// gets a matrix of its own, which the caller sets through OwnTransform. Later writes through
// MutableObjects on either side separate that node's list.
std::unique_ptr<CollisionMesh> CollisionMesh::MakeInstance() const {
    auto copy = std::make_unique<CollisionMesh>();
    copy->ownTransform = std::make_unique<Matrix>();
    // Copies the shape below `from` into `to`, all nodes sharing the faces and the new root's transform.
    auto mirror = [](auto& self, const CollisionMesh& from, CollisionMesh& to, const Matrix* shared) -> void {
        to.box = from.box;
        // Shares the list by raising its use count, which is what MutableObjects checks before
        // writing.
        to.objects = from.objects;
        to.root = from.root;
        to.fromMeshWorld = from.fromMeshWorld;
        to.transform = shared;
        for (const auto& child : from.children) {
            to.children.push_back(std::make_unique<CollisionMesh>());
            self(self, *child, *to.children.back(), shared);
        }
    };
    // The lambda receives itself as an argument because it cannot name itself. The matrix is on
    // the heap, so the pointer given to the nodes stays valid when copy is returned.
    mirror(mirror, *this, *copy, copy->ownTransform.get());
    return copy;
}

// Null unless this is the top node made by MakeInstance and BindTransform has not replaced its
// matrix since.
Matrix* CollisionMesh::OwnTransform() { return ownTransform.get(); }

// Selects by corners in stored coordinates, so query must not be in transformed space. The list is
// appended to, not cleared, and its pointers hold only while the face lists stay unchanged.
void CollisionMesh::CollectFacesInBox(const BoundingBox& query, std::vector<const CollisionFace*>& list) const {
    for (const auto& child : children) {
        child->CollectFacesInBox(query, list);
    }
    for (const CollisionObject& object : *objects) {
        for (const CollisionFace& face : object.faces) {
            for (const Vector3& corner : face.corner) {
                if (query.Contains(corner.x, corner.y, corner.z)) {
                    // Runs once per corner inside the box: a face with two corners inside is
                    // listed twice.
                    list.push_back(&face);
                }
            }
        }
    }
}

Vector3 CollisionMesh::RayCast(const Vector3& start, const Vector3& direction, float radius) const {
    // The leading :: picks the free function; without it the name would mean this member.
    return ::RayCast(*this, start, direction, radius);
}

void CollisionMesh::DrawDiagnostic(CollisionDrawSink& sink) const {
    for (const auto& child : children) {
        child->DrawDiagnostic(sink);
    }
    // Comes after the recursion, so the flag hides only this node's own faces and each child
    // decides for itself.
    if (fromMeshWorld) {
        return;
    }
    for (const CollisionObject& object : *objects) {
        // Reporting objects are drawn green, the others red.
        const float red = object.report ? 0.0f : 1.0f;
        const float green = object.report ? 1.0f : 0.0f;
        for (const CollisionFace& face : object.faces) {
            // Transforms a copy, because the stored corners may be shared with instances and must
            // stay untransformed.
            Vector3 corner[3] = {face.corner[0], face.corner[1], face.corner[2]};
            Vector3 normal = face.normal;
            if (transform != nullptr) {
                for (Vector3& c : corner) {
                    TransformPoint(transform->Raw(), c);
                }
                TransformNormal(transform->Raw(), normal);
            }
            sink.DrawTriangle(corner, normal, red, green, 0.0f);
        }
    }
}

// ---- file format ------------------------------------------------------------------------------------------------

bool CollisionMesh::ReadNode(CollisionReader& reader, int depth) {
    // The root has depth 0, so kMaxDepth is the last level accepted. This bounds the recursion
    // whatever the data says.
    if (depth > kMaxDepth) {
        return false;
    }
    // The box is taken from the file as it stands and is not checked against the faces.
    if (!reader.ReadVector(box.min) || !reader.ReadVector(box.max)) {
        return false;
    }
    std::int32_t childCount = 0;
    // Each child needs at least 28 bytes, so with 60 bytes left a count of 3 is refused before any
    // node is created.
    if (!reader.ReadCount(childCount, kNodeMinBytes)) {
        return false;
    }
    if (childCount > 0) {
        for (std::int32_t i = 0; i < childCount; ++i) {
            CollisionMesh& child = AddChild();
            if (!child.ReadNode(reader, depth + 1)) {
                // Leaves a partly built tree behind; ReadCollisionBytes clears it.
                return false;
            }
        }
        return true;
    }
    std::int32_t objectCount = 0;
    if (!reader.ReadCount(objectCount, kObjectMinBytes)) {
        return false;
    }
    std::vector<CollisionObject>& list = MutableObjects();
    // The count has already been checked against the bytes left, so this reservation is bounded by
    // the input size.
    list.reserve(static_cast<std::size_t>(objectCount));
    for (std::int32_t i = 0; i < objectCount; ++i) {
        std::string name;
        if (!reader.ReadName(name, kMaxNameLength)) {
            return false;
        }
        CollisionObject& object = list.emplace_back();
        object.SetName(name);
        std::int32_t faceCount = 0;
        if (!reader.ReadCount(faceCount, kFaceBytes)) {
            return false;
        }
        object.faces.reserve(static_cast<std::size_t>(faceCount));
        for (std::int32_t f = 0; f < faceCount; ++f) {
            Vector3 k0, k1, k2;
            if (!reader.ReadVector(k0) || !reader.ReadVector(k1) || !reader.ReadVector(k2)) {
                return false;
            }
            object.AddFace(k0, k1, k2);
        }
    }
    return true;
}

// Must keep the field order of ReadNode. The box is written as stored, so call ComputeBoxes first
// if faces have changed.
void CollisionMesh::WriteNode(CollisionWriter& writer) const {
    writer.WriteVector(box.min);
    writer.WriteVector(box.max);
    // For a leaf this writes 0, which tells ReadNode that an object count follows.
    writer.WriteInt(static_cast<std::int32_t>(children.size()));
    if (IsGroup()) {
        for (const auto& child : children) {
            child->WriteNode(writer);
        }
        return;
    }
    writer.WriteInt(static_cast<std::int32_t>(objects->size()));
    for (const CollisionObject& object : *objects) {
        writer.WriteName(object.name);
        writer.WriteInt(static_cast<std::int32_t>(object.faces.size()));
        for (const CollisionFace& face : object.faces) {
            for (const Vector3& corner : face.corner) {
                writer.WriteVector(corner);
            }
        }
    }
}

bool CollisionMesh::ReadCollisionBytes(std::span<const std::uint8_t> bytes) {
    // ReadNode appends children and objects, so old content has to go first or it would mix with
    // the loaded tree.
    Clear();
    CollisionReader reader(bytes);
    if (!ReadNode(reader, 0)) {
        // Drops whatever was read before the failure, so the caller finds an empty mesh; the
        // previous content is not restored.
        Clear();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> CollisionMesh::WriteCollisionBytes() const {
    CollisionWriter writer;
    WriteNode(writer);
    // A member of a local is not moved automatically on return; without std::move the buffer would
    // be copied.
    return std::move(writer.bytes);
}
