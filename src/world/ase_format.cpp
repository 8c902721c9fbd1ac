// ASE importer and writer (see ase_format.h).
#include "world/ase_format.h"

#include <algorithm>
#include <cstdarg>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace meshfile {

namespace {

// The leading numeric part of a token as an integer; 0 when there is none. Out-of-range values clamp.
int TokenInt(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    // At most one sign is taken; a second one ends the number and gives 0.
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    long long value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        // Holding the value at one above the int maximum stops long digit runs from overflowing,
        // yet still lets a negative number reach the int minimum, whose size is exactly that.
        // Reading stops at the first other character, so the "12:" of a face line gives 12.
        if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max() + 1LL;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The leading numeric part of a token as a real (sign, digits, fraction, exponent); 0 when there is none.
float TokenFloat(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    std::size_t start = i;
    // Steps i over a run of digits and returns how many there were.
    auto digits = [&] {
        std::size_t before = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
        return i - before;
    };
    std::size_t mantissa = digits();
    if (i < token.size() && token[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point suffice: "5." and ".5" are numbers, "." and "-" are not.
    if (mantissa == 0) return 0.0f;
    // The exponent joins the number only if it has digits, so "2e" and "2e-" both read as 2.
    std::size_t end = i;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
        if (digits() > 0) end = i;
    }
    double value = 0.0;
    // from_chars takes no leading plus, so the sign was handled apart and the range starts after
    // it. Unlike strtod, it does not depend on the locale's decimal point.
    auto [ptr, ec] = std::from_chars(token.data() + start, token.data() + end, value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
    float result = static_cast<float>(value);
    return negative ? -result : result;
}

std::array<float, 3> Normalized(float x, float y, float z) {
    float length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated test so that a NaN length is caught too; a zero vector stays zero
    // instead of being divided by zero.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f};
    return {x / length, y / length, z / length};
}

// Reads the text in one pass, line by line: NextLine cleans a line, Tokenize splits it and Handle
// acts on its first word. Braces and nesting are not followed; a line applies to whatever
// material, object or table is current, so the order of lines decides where data lands. Faces are
// kept in one store and copied into their objects by Finish. An instance serves for one Run, which
// moves its scene out.
class AseImporter {
public:
    // Only a view is kept, so the caller's text must outlive the importer. The budget is what the
    // counts in the file may claim in total; see TableSize.
    explicit AseImporter(std::string_view text) : text(text), budget(text.size() + 16) {}

    std::optional<AseScene> Run() {
        // The tokens are views into this string, so they are valid only until NextLine changes it.
        std::string line;
        while (NextLine(line)) {
            Tokenize(line);
            if (tokens.empty()) break;  // an empty line ends the import
            // One refused line discards the whole scene, with everything read before it.
            if (!Handle()) return std::nullopt;
        }
        // Has to run before the check below, because it is what fills scene.objects. Materials are
        // checked only now, since the table may still change up to the last line; a scene with
        // objects but no materials is refused.
        Finish();
        for (const auto& object : scene.objects)
            if (object.materialIndex < 0 || static_cast<std::size_t>(object.materialIndex) >= scene.materials.size())
                return std::nullopt;
        return std::move(scene);
    }

private:
    // Holds positions and not copies, because texture and normal lines go on filling a face after
    // its *MESH_FACE line has added it here.
    struct ObjectFaces {
        AseObject object;
        std::vector<std::size_t> faceRefs;  // positions in faceStore, in append order
    };

    // One line up to the next carriage return, with the control-character rules applied.
    bool NextLine(std::string& line) {
        line.clear();
        if (position >= text.size()) return false;
        // Only a carriage return ends a line. The line feed of a CR LF pair is skipped here, at
        // the start of the next line, along with leading tabs. After the final CR LF that leaves
        // one empty line, which ends Run.
        while (position < text.size() && static_cast<unsigned char>(text[position]) < 32 && text[position] != 13)
            ++position;
        while (position < text.size() && text[position] != 13) {
            char c = text[position++];
            if (static_cast<unsigned char>(c) < 32) c = ' ';
            // Runs of blanks shrink to one, with tabs already turned into spaces: "a", two tabs,
            // "b" becomes "a b".
            if (c == ' ' && !line.empty() && line.back() == ' ') continue;
            line.push_back(c);
        }
        if (position < text.size()) ++position;  // the carriage return
        return true;
    }

    void Tokenize(const std::string& line) {
        tokens.clear();
        std::size_t i = 0;
        std::string_view view(line);
        while (i < view.size()) {
            while (i < view.size() && view[i] == ' ') ++i;
            std::size_t start = i;
            while (i < view.size() && view[i] != ' ') ++i;
            if (i > start) tokens.push_back(view.substr(start, i - start));
        }
    }

    // A missing token reads as empty, so Int and Float give 0 for a line that is too short.
    std::string_view Token(std::size_t k) const { return k < tokens.size() ? tokens[k] : std::string_view(); }
    int Int(std::size_t k) const { return TokenInt(Token(k)); }
    float Float(std::size_t k) const { return TokenFloat(Token(k)); }

    // A new table of n entries, charged against the budget: a real export has a line per entry, so the
    // entries of all tables together never exceed the length of the text.
    bool TableSize(int n, std::size_t& out) {
        // Keeps a small text from asking for huge tables. With 1000 bytes the budget is 1016: a
        // count of 600 leaves 416, and a following count of 500 is refused. Zero is allowed.
        if (n < 0 || static_cast<std::size_t>(n) > budget) return false;
        budget -= static_cast<std::size_t>(n);
        out = static_cast<std::size_t>(n);
        return true;
    }

    AseMaterial* CurrentMaterial() {
        // Null before the first *MATERIAL or for an index outside the table; material lines are
        // then ignored and do not fail the import.
        if (currentMaterial < 0 || static_cast<std::size_t>(currentMaterial) >= scene.materials.size()) return nullptr;
        return &scene.materials[static_cast<std::size_t>(currentMaterial)];
    }

    static bool InTable(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

    // The slot must have passed InTable and the corner must be 0 to 2. The reference lasts only
    // until the next *MESH_NUMFACES, which may move the store.
    MeshVertex& Corner(std::size_t faceSlot, int corner) { return faceStore[faceTable[faceSlot]][static_cast<std::size_t>(corner)]; }

    bool Handle() {
        // Run stops at a line without tokens, so there is a first one here.
        std::string_view key = tokens[0];
        if (key == "*MATERIAL_COUNT") {
            std::size_t n = 0;
            if (!TableSize(Int(1), n)) return false;
            scene.materials.assign(n, AseMaterial{});
        } else if (key == "*MATERIAL") {
            currentMaterial = Int(1);
            // Each colour is taken once per *MATERIAL line; repeats before the next one are
            // ignored.
            ambientArmed = diffuseArmed = specularArmed = true;
        } else if (key == "*MATERIAL_AMBIENT" || key == "*MATERIAL_DIFFUSE" || key == "*MATERIAL_SPECULAR") {
            bool& armed = key == "*MATERIAL_AMBIENT" ? ambientArmed : key == "*MATERIAL_DIFFUSE" ? diffuseArmed : specularArmed;
            AseMaterial* m = CurrentMaterial();
            if (m && armed) {
                ColourValue& c = key == "*MATERIAL_AMBIENT" ? m->record.ambient
                                 : key == "*MATERIAL_DIFFUSE" ? m->record.diffuse
                                                              : m->record.specular;
                // This also sets alpha back to 1, so a transparency line has to come after the
                // colours it applies to.
                c = ColourValue{Float(1), Float(2), Float(3), 1.0f};
                armed = false;
            }
        } else if (key == "*MAP_REFLECT") {
            if (AseMaterial* m = CurrentMaterial()) m->record.reflect = true;
        } else if (key == "*MATERIAL_SHINESTRENGTH") {
            if (AseMaterial* m = CurrentMaterial()) {
                float s = Float(1);
                // Scales the specular colour as read so far, so the strength line must follow the
                // colour, and a second one would scale again. WriteAse writes no strength, as its
                // specular colour already includes it.
                m->record.specular.r *= s;
                m->record.specular.g *= s;
                m->record.specular.b *= s;
                m->record.specular.a *= s;
            }
        } else if (key == "*MATERIAL_SHINE") {
            if (AseMaterial* m = CurrentMaterial()) m->record.power = Float(1) * 100.0f;
        } else if (key == "*MATERIAL_TRANSPARENCY") {
            if (AseMaterial* m = CurrentMaterial()) {
                // Transparency is the complement of alpha: 0.25 gives 0.75, stored in all four
                // colours. Only a value other than 0 marks the material transparent.
                float alpha = 1.0f - Float(1);
                m->record.diffuse.a = m->record.ambient.a = m->record.emissive.a = m->record.specular.a = alpha;
                m->transparent = alpha != 1.0f;
            }
        } else if (key == "*BITMAP") {
            if (AseMaterial* m = CurrentMaterial()) {
                std::string_view path = Token(1);
                // The quotes are cut off; without a closing one the rest of the token is kept. A
                // later *BITMAP in the same material replaces this one.
                if (!path.empty() && path.front() == '"') path.remove_prefix(1);
                std::size_t quote = path.find('"');
                if (quote != std::string_view::npos) path = path.substr(0, quote);
                if (path.size() + 1 > kMaxNameBytes) return false;
                m->record.texture = std::string(path);
            }
        } else if (key == "*GEOMOBJECT") {
            objects.push_back(ObjectFaces{});
            // The push may move the objects, so the pointer must be taken anew after it.
            current = &objects.back();
        } else if (key == "*TM_POS") {
            // The file's y and z change places: 1, 2, 3 is stored as 1, 3, 2. Vertices and normals
            // are swapped alike, and WriteAse swaps them back.
            current->object.position = {Float(1), Float(3), Float(2)};
        } else if (key == "*MESH_NUMVERTEX") {
            std::size_t n = 0;
            if (!TableSize(Int(1), n)) return false;
            // Replaces the previous object's vertices, which is harmless to its faces because they
            // hold copies of the corner values.
            vertices.assign(n, MeshVertex{});
        } else if (key == "*MESH_NUMTVERTEX") {
            std::size_t n = 0;
            if (!TableSize(Int(1), n)) return false;
            textureVertices.assign(n, std::array<float, 2>{0.0f, 0.0f});
        } else if (key == "*MESH_VERTEX") {
            int i = Int(1);
            if (!InTable(i, vertices.size())) return false;
            MeshVertex& v = vertices[static_cast<std::size_t>(i)];
            v.x = Float(2);
            v.y = Float(4);
            v.z = Float(3);
            // The box grows with each vertex line, whether or not a face uses the vertex, and
            // without adding the object's *TM_POS.
            Widen(v);
        } else if (key == "*MESH_NUMFACES") {
            std::size_t n = 0;
            if (!TableSize(Int(1), n)) return false;
            faceTable.assign(n, 0);
            // Slots get fresh faces at the end of the store, so those of earlier objects stay
            // untouched. With 12 faces stored, a count of 4 maps slots 0 to 3 to positions 12 to
            // 15.
            for (auto& slot : faceTable) {
                slot = faceStore.size();
                faceStore.push_back(AseFace{});
            }
        } else if (key == "*MESH_TVERT") {
            int i = Int(1);
            if (!InTable(i, textureVertices.size())) return false;
            textureVertices[static_cast<std::size_t>(i)] = {Float(2), Float(3)};
        } else if (key == "*MESH_FACE") {
            int i = Int(1);
            // In "*MESH_FACE 0: A: 5 B: 6 C: 7" the corner numbers are tokens 3, 5 and 7, and the
            // corners become 5, 7, 6. Swapping y and z mirrors the mesh and would turn the faces
            // inside out; exchanging B and C restores their winding.
            int corners[3] = {Int(3), Int(7), Int(5)};  // A, C, B
            if (!InTable(i, faceTable.size())) return false;
            for (int k = 0; k < 3; ++k) {
                if (!InTable(corners[k], vertices.size())) return false;
                const MeshVertex& v = vertices[static_cast<std::size_t>(corners[k])];
                MeshVertex& c = Corner(static_cast<std::size_t>(i), k);
                // The texture coordinates are overwritten as well, so the *MESH_TFACE line of a
                // face must follow its *MESH_FACE line. Normals are left alone.
                c.x = v.x, c.y = v.y, c.z = v.z, c.u = v.u, c.v = v.v;
            }
            current->faceRefs.push_back(faceTable[static_cast<std::size_t>(i)]);
        } else if (key == "*MESH_TFACE") {
            int i = Int(1);
            // The same exchange as for the positions, so that coordinates meet their own corners;
            // without the letter labels the numbers are tokens 2, 3 and 4.
            int corners[3] = {Int(2), Int(4), Int(3)};  // a, c, b
            if (!InTable(i, faceTable.size())) return false;
            for (int k = 0; k < 3; ++k) {
                if (!InTable(corners[k], textureVertices.size())) return false;
                const auto& t = textureVertices[static_cast<std::size_t>(corners[k])];
                MeshVertex& c = Corner(static_cast<std::size_t>(i), k);
                c.u = t[0];
                // The v axis is turned over: 0.25 in the file becomes 0.75.
                c.v = 1.0f - t[1];
            }
        } else if (key == "*MESH_FACENORMAL") {
            int i = Int(1);
            if (!InTable(i, faceTable.size())) return false;
            auto n = Normalized(Float(2), Float(3), Float(4));
            // The face normal goes to all three corners as a default, which the vertex normals
            // after it replace one by one. A face without vertex normals stays flat shaded.
            for (int k = 0; k < 3; ++k) {
                MeshVertex& c = Corner(static_cast<std::size_t>(i), k);
                c.nx = n[0], c.ny = n[2], c.nz = n[1];
            }
            // The *MESH_VERTEXNORMAL lines do not name their face, so it is remembered here and
            // their count starts over.
            normalFace = static_cast<std::size_t>(i);
            normalFaceValid = true;
            vertexNormalCount = 0;
        } else if (key == "*MESH_VERTEXNORMAL") {
            // A later, smaller face table may not have the remembered slot any more; the line is
            // then ignored.
            if (normalFaceValid && normalFace < faceTable.size()) {
                // Vertex normals are placed by their order, not by the vertex number on the line.
                // They come as A, B, C, while the corners are stored A, C, B.
                static constexpr int kCornerOf[3] = {0, 2, 1};
                // A fourth or later normal goes to corner 0.
                int corner = vertexNormalCount < 3 ? kCornerOf[vertexNormalCount] : 0;
                ++vertexNormalCount;
                auto n = Normalized(Float(2), Float(3), Float(4));
                MeshVertex& c = Corner(normalFace, corner);
                c.nx = n[0], c.ny = n[2], c.nz = n[1];
            }
        } else if (key == "*MATERIAL_REF") {
            // Stored unchecked; Run compares it with the material table at the end.
            current->object.materialIndex = Int(1);
        }
        // *NODE_NAME and every keyword not in the table are ignored.
        return true;
    }

    void Widen(const MeshVertex& v) {
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
            // Two separate tests, since one vertex can move both ends of an axis.
            if (p[k] < scene.box.min[k]) scene.box.min[k] = p[k];
            if (p[k] > scene.box.max[k]) scene.box.max[k] = p[k];
        }
    }

    void Finish() {
        // Runs after the last line, when texture coordinates and normals have reached the store.
        // The placeholder is not in this list, so faces read before the first *GEOMOBJECT are
        // dropped, while objects without faces are kept.
        for (auto& entry : objects) {
            entry.object.faces.reserve(entry.faceRefs.size());
            for (std::size_t ref : entry.faceRefs) entry.object.faces.push_back(faceStore[ref]);
            scene.objects.push_back(std::move(entry.object));
        }
    }

    std::string_view text;
    std::size_t position = 0;
    std::size_t budget;
    std::vector<std::string_view> tokens;

    AseScene scene;
    std::vector<ObjectFaces> objects;  // std::vector keeps `current` valid only between push_backs
    ObjectFaces placeholder;           // receives what comes before the first *GEOMOBJECT
    ObjectFaces* current = &placeholder;

    int currentMaterial = -1;
    bool ambientArmed = false, diffuseArmed = false, specularArmed = false;

    std::vector<MeshVertex> vertices;
    std::vector<std::array<float, 2>> textureVertices;
    std::vector<AseFace> faceStore;        // every face ever allocated; objects refer to them by position
    std::vector<std::size_t> faceTable;    // the current face table: slot -> position in faceStore
    std::size_t normalFace = 0;
    bool normalFaceValid = false;
    int vertexNormalCount = 0;
};

// The attribute makes the compiler check the arguments against the format; the format is argument
// 2, the values start at 3.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, which can exceed the buffer; the minimum
    // limits the copy to what was written. A negative result is an error and adds nothing.
    if (n > 0) out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// The shine value whose reading (shine x 100) gives back exactly this power, when a float near power / 100
// does.
float ShineFor(float power) {
    // Dividing by 100 and multiplying again can miss the power by a rounding step. So the quotient
    // and its seven nearest floats below are tried, then as many above, and the plain quotient is
    // the fallback.
    float shine = power / 100.0f;
    for (float c = shine, k = 0; k < 8; ++k, c = std::nextafter(c, -INFINITY))
        if (c * 100.0f == power) return c;
    for (float c = shine, k = 0; k < 8; ++k, c = std::nextafter(c, INFINITY))
        if (c * 100.0f == power) return c;
    return shine;
}

}  // namespace

std::optional<AseScene> ParseAse(std::string_view text) {
    AseImporter importer(text);
    return importer.Run();
}

// Writes the keywords ParseAse reads, in the order it needs: counts before their tables, colours
// before transparency, face normals before vertex normals. Lines end in CR LF because the reader
// splits at the carriage return. Corners are not shared, so each face brings three vertices of its
// own.
std::string WriteAse(const AseScene& scene) {
    std::string out;
    out += "*3DSMAX_ASCIIEXPORT\t200\r\n";
    out += "*MATERIAL_LIST {\r\n";
    Append(out, "\t*MATERIAL_COUNT %zu\r\n", scene.materials.size());
    for (std::size_t i = 0; i < scene.materials.size(); ++i) {
        const MaterialRecord& m = scene.materials[i].record;
        Append(out, "\t*MATERIAL %zu {\r\n", i);
        // Nine significant digits are enough to get the same float back.
        Append(out, "\t\t*MATERIAL_AMBIENT %.9g\t%.9g\t%.9g\r\n", m.ambient.r, m.ambient.g, m.ambient.b);
        Append(out, "\t\t*MATERIAL_DIFFUSE %.9g\t%.9g\t%.9g\r\n", m.diffuse.r, m.diffuse.g, m.diffuse.b);
        Append(out, "\t\t*MATERIAL_SPECULAR %.9g\t%.9g\t%.9g\r\n", m.specular.r, m.specular.g, m.specular.b);
        Append(out, "\t\t*MATERIAL_SHINE %.9g\r\n", ShineFor(m.power));
        // Follows the colour lines, which reset alpha when read. Only the diffuse alpha is
        // written; the reader gives it to all four colours.
        if (scene.materials[i].transparent) Append(out, "\t\t*MATERIAL_TRANSPARENCY %.9g\r\n", 1.0f - m.diffuse.a);
        if (m.reflect) out += "\t\t*MAP_REFLECT {\r\n\t\t}\r\n";
        if (!m.texture.empty()) Append(out, "\t\t*MAP_DIFFUSE {\r\n\t\t\t*BITMAP \"%s\"\r\n\t\t}\r\n", m.texture.c_str());
        out += "\t}\r\n";
    }
    out += "}\r\n";
    for (const AseObject& object : scene.objects) {
        out += "*GEOMOBJECT {\r\n";
        // A fixed name will do, as the importer ignores it.
        out += "\t*NODE_NAME \"object\"\r\n";
        Append(out, "\t*NODE_TM {\r\n\t\t*TM_POS %.9g\t%.9g\t%.9g\r\n\t}\r\n", object.position[0], object.position[2],
               object.position[1]);
        out += "\t*MESH {\r\n";
        std::size_t corners = object.faces.size() * 3;
        Append(out, "\t\t*MESH_NUMVERTEX %zu\r\n", corners);
        Append(out, "\t\t*MESH_NUMFACES %zu\r\n", object.faces.size());
        out += "\t\t*MESH_VERTEX_LIST {\r\n";
        for (std::size_t f = 0; f < object.faces.size(); ++f)
            for (std::size_t k = 0; k < 3; ++k) {
                const MeshVertex& v = object.faces[f][k];
                // Corner k of face f is vertex f * 3 + k, so corner 1 of face 2 is vertex 7; y and
                // z go back to the file's order.
                Append(out, "\t\t\t*MESH_VERTEX %zu\t%.9g\t%.9g\t%.9g\r\n", f * 3 + k, v.x, v.z, v.y);
            }
        // Face 1 is written as A: 3 B: 5 C: 4, which the reader takes in the order A, C, B and so
        // gets 3, 4, 5 back.
        out += "\t\t}\r\n\t\t*MESH_FACE_LIST {\r\n";
        // Corners 0, 1, 2 are read from A, C, B.
        for (std::size_t f = 0; f < object.faces.size(); ++f)
            Append(out, "\t\t\t*MESH_FACE %zu:\tA: %zu B: %zu C: %zu AB: 1 BC: 1 CA: 1\r\n", f, f * 3, f * 3 + 2, f * 3 + 1);
        out += "\t\t}\r\n";
        Append(out, "\t\t*MESH_NUMTVERTEX %zu\r\n", corners);
        out += "\t\t*MESH_TVERTLIST {\r\n";
        for (std::size_t f = 0; f < object.faces.size(); ++f)
            for (std::size_t k = 0; k < 3; ++k) {
                const MeshVertex& v = object.faces[f][k];
                // Undoes the reader's flip of v.
                Append(out, "\t\t\t*MESH_TVERT %zu\t%.9g\t%.9g\t0.0\r\n", f * 3 + k, v.u, 1.0f - v.v);
            }
        out += "\t\t}\r\n";
        Append(out, "\t\t*MESH_NUMTVFACES %zu\r\n", object.faces.size());
        out += "\t\t*MESH_TFACELIST {\r\n";
        for (std::size_t f = 0; f < object.faces.size(); ++f)
            Append(out, "\t\t\t*MESH_TFACE %zu\t%zu\t%zu\t%zu\r\n", f, f * 3, f * 3 + 2, f * 3 + 1);
        out += "\t\t}\r\n\t\t*MESH_NORMALS {\r\n";
        for (std::size_t f = 0; f < object.faces.size(); ++f) {
            const AseFace& face = object.faces[f];
            // The face normal is corner 0's own normal; it need not suit the other corners,
            // because the three vertex normals below replace it on reading.
            Append(out, "\t\t\t*MESH_FACENORMAL %zu\t%.9g\t%.9g\t%.9g\r\n", f, face[0].nx, face[0].nz, face[0].ny);
            // The vertex normals after a face normal go to corners 0, 2, 1.
            for (std::size_t k : {0u, 2u, 1u})
                Append(out, "\t\t\t\t*MESH_VERTEXNORMAL %zu\t%.9g\t%.9g\t%.9g\r\n", f * 3 + k, face[k].nx, face[k].nz,
                       face[k].ny);
        }
        out += "\t\t}\r\n\t}\r\n";
        Append(out, "\t*MATERIAL_REF %d\r\n", object.materialIndex);
        out += "}\r\n";
    }
    return out;
}

}  // namespace meshfile
