// The ASE importer's rules as a table, its bounds checks, and the writer's round trip.
#include "world/ase_format.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace meshfile;

namespace {

// Joins lines with carriage-return line feeds, as exports are written.
std::string Crlf(std::initializer_list<const char*> lines) {
    // Every line gets its ending, the last one too, so the result can be joined straight onto more
    // text with no missing or doubled line break.
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Opens two braces and leaves both open, so lines added next land inside material 0; Triangle
// closes them. The count of 1 makes 0 the only valid material index.
const char* const kMaterialHeader[] = {"*MATERIAL_LIST {", "\t*MATERIAL_COUNT 1", "\t*MATERIAL 0 {"};

// One triangle: vertices (1,2,3), (4,5,6), (7,8,9); texture vertices (0.25,0.25), (0.5,0), (1,1).
std::string Triangle(const char* extraMaterialLines = "") {
    // extraMaterialLines is inserted as it stands, so each of its lines must bring its own "\r\n".
    // The empty default adds nothing, not even a blank line, which matters because a blank line
    // ends the import.
    std::string text;
    for (const char* line : kMaterialHeader) text += std::string(line) + "\r\n";
    text += extraMaterialLines;
    // The values are picked so that mix-ups show: all nine vertex coordinates differ, the face
    // normal has length 2 while the vertex normals have length 1, and the node position is not
    // zero, so adding it to the vertices would change every coordinate.
    text += Crlf({"\t}", "}", "*GEOMOBJECT {", "\t*NODE_NAME \"thing\"", "\t*NODE_TM {", "\t\t*TM_POS 10 20 30", "\t}",
                  "\t*MESH {", "\t\t*MESH_NUMVERTEX 3", "\t\t*MESH_NUMFACES 1", "\t\t*MESH_VERTEX 0\t1\t2\t3",
                  "\t\t*MESH_VERTEX 1\t4\t5\t6", "\t\t*MESH_VERTEX 2\t7\t8\t9",
                  "\t\t*MESH_FACE 0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1",
                  "\t\t*MESH_NUMTVERTEX 3", "\t\t*MESH_TVERT 0\t0.25\t0.25\t0.0", "\t\t*MESH_TVERT 1\t0.5\t0\t0.0",
                  "\t\t*MESH_TVERT 2\t1\t1\t0.0", "\t\t*MESH_TFACE 0\t0\t1\t2", "\t\t*MESH_FACENORMAL 0\t0\t0\t2",
                  "\t\t\t*MESH_VERTEXNORMAL 0\t1\t0\t0", "\t\t\t*MESH_VERTEXNORMAL 1\t0\t1\t0",
                  "\t\t\t*MESH_VERTEXNORMAL 2\t0\t0\t1", "\t}", "\t*MATERIAL_REF 0", "}"});
    return text;
}

}  // namespace

TEST(AseImport, HandChangeAndCornerOrder) {
    auto scene = ParseAse(Triangle());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objects.size(), 1u);
    const AseObject& object = scene->objects[0];
    // The position swaps y and z just as the vertices do: 10 20 30 in the text becomes (10, 30,
    // 20).
    EXPECT_EQ(object.position, (std::array<float, 3>{10, 30, 20}));
    ASSERT_EQ(object.faces.size(), 1u);
    const AseFace& face = object.faces[0];
    // Corners 0, 1, 2 take A, C, B; (x, y, z) becomes (x, z, y); v becomes 1 - v.
    struct Row {
        float x, y, z, u, v, nx, ny, nz;
    };
    // All these numbers have exact binary forms, so the checks below can use plain equality. The v
    // column shows the flip: 0.25 gives 0.75, 1 gives 0 and 0 gives 1.
    const Row expected[3] = {
        {1, 3, 2, 0.25f, 0.75f, 1, 0, 0},  // A = vertex 0, texture vertex 0; vertex normal 0
        {7, 9, 8, 1, 0, 0, 1, 0},          // C = vertex 2, texture vertex 2; vertex normal 2 (0,0,1) -> (0,1,0)
        {4, 6, 5, 0.5f, 1, 0, 0, 1},       // B = vertex 1, texture vertex 1; vertex normal 1 (0,1,0) -> (0,0,1)
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(face[k].x, expected[k].x);
        EXPECT_EQ(face[k].y, expected[k].y);
        EXPECT_EQ(face[k].z, expected[k].z);
        EXPECT_EQ(face[k].u, expected[k].u);
        EXPECT_EQ(face[k].v, expected[k].v);
        EXPECT_EQ(face[k].nx, expected[k].nx);
        EXPECT_EQ(face[k].ny, expected[k].ny);
        EXPECT_EQ(face[k].nz, expected[k].nz);
    }
    // The box is taken after the axis swap and without the node position. Adding the position (10,
    // 30, 20) would move the minimum to (11, 33, 22).
    EXPECT_EQ(scene->box.min, (std::array<float, 3>{1, 3, 2}));
    EXPECT_EQ(scene->box.max, (std::array<float, 3>{7, 9, 8}));
}

// Each case puts its lines inside material 0 of the triangle scene and then compares the whole
// material, so a keyword that also disturbs a field it should leave alone is caught.
TEST(AseImport, MaterialRules) {
    struct Case {
        const char* what;
        const char* lines;
        ColourValue ambient, diffuse, specular;
        float power;
        bool transparent, reflect;
        const char* texture;
    };
    // Alpha is 0 here as well. A colour whose keyword does not occur keeps alpha 0, while one that
    // was read gets alpha 1.
    const ColourValue zero{0, 0, 0, 0};
    // Transparency is written as alpha = 1 - value into all three colours, even those not
    // mentioned: 0.0 turns an untouched ambient into (0, 0, 0, 1), though the material stays
    // opaque. Shine is multiplied by 100, so 0.25 gives power 25. Shine strength is not clamped:
    // (0.5, 0.25, 1, 1) times 2 gives (1, 0.5, 2, 2).
    const Case cases[] = {
        {"the first ambient after *MATERIAL wins",
         "\t\t*MATERIAL_AMBIENT 0.1 0.2 0.3\r\n\t\t*MATERIAL_AMBIENT 0.9 0.9 0.9\r\n", {0.1f, 0.2f, 0.3f, 1}, zero,
         zero, 0, false, false, ""},
        {"the three switches are separate, and *MATERIAL re-arms them",
         "\t\t*MATERIAL_DIFFUSE 0.5 0.5 0.5\r\n\t\t*MATERIAL 0\r\n\t\t*MATERIAL_DIFFUSE 0.25 0.5 1\r\n"
         "\t\t*MATERIAL_SPECULAR 1 1 1\r\n\t\t*MATERIAL_SPECULAR 0 0 0\r\n",
         zero, {0.25f, 0.5f, 1, 1}, {1, 1, 1, 1}, 0, false, false, ""},
        {"unguarded keywords keep the last",
         "\t\t*MATERIAL_SHINE 0.1\r\n\t\t*MATERIAL_SHINE 0.25\r\n\t\t*BITMAP \"a.png\"\r\n\t\t*BITMAP \"textures\\b.png\"\r\n",
         zero, zero, zero, 25, false, false, "textures\\b.png"},
        {"transparency 0.0 leaves the material opaque",
         "\t\t*MATERIAL_DIFFUSE 1 1 1\r\n\t\t*MATERIAL_TRANSPARENCY 0.0\r\n", {0, 0, 0, 1}, {1, 1, 1, 1},
         {0, 0, 0, 1}, 0, false, false, ""},
        {"transparency 0.5 sets every alpha to 0.5",
         "\t\t*MATERIAL_DIFFUSE 1 1 1\r\n\t\t*MATERIAL_TRANSPARENCY 0.5\r\n", {0, 0, 0, 0.5f}, {1, 1, 1, 0.5f},
         {0, 0, 0, 0.5f}, 0, true, false, ""},
        {"shine strength scales all four specular components",
         "\t\t*MATERIAL_SPECULAR 0.5 0.25 1\r\n\t\t*MATERIAL_SHINESTRENGTH 2\r\n*MAP_REFLECT\r\n", zero, zero,
         {1, 0.5f, 2, 2}, 0, false, true, ""},
        {"a bitmap path with blanks is cut at the first blank", "\t\t*BITMAP \"my file.png\"\r\n", zero, zero, zero,
         0, false, false, "my"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = ParseAse(Triangle(c.lines));
        ASSERT_TRUE(scene);
        // A repeated *MATERIAL 0, as in the second case, must go back to the same entry and not
        // append another one.
        ASSERT_EQ(scene->materials.size(), 1u);
        const AseMaterial& m = scene->materials[0];
        EXPECT_EQ(m.record.ambient, c.ambient);
        EXPECT_EQ(m.record.diffuse, c.diffuse);
        EXPECT_EQ(m.record.specular, c.specular);
        EXPECT_EQ(m.record.power, c.power);
        EXPECT_EQ(m.transparent, c.transparent);
        EXPECT_EQ(m.record.reflect, c.reflect);
        EXPECT_EQ(m.record.texture, c.texture);
    }
}

TEST(AseImport, LineRules) {
    const std::string full = Triangle();
    // A blank line in the middle ends the import: here before the face, so the object has no faces.
    std::string blank = full;
    // The insertion point is the start of a line, right after the previous line's ending, so this
    // one extra ending makes an empty line. The space before the 0 keeps the search from matching
    // *MESH_FACENORMAL.
    blank.insert(blank.find("\t\t*MESH_FACE 0"), "\r\n");
    auto cut = ParseAse(blank);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->objects.size(), 1u);
    EXPECT_TRUE(cut->objects[0].faces.empty());

    // A line of tabs alone is empty too.
    std::string tabs = full;
    // Placed before the object's first line, so stopping here leaves a scene without objects. The
    // parse still succeeds: an early end is not an error.
    tabs.insert(tabs.find("*GEOMOBJECT"), "\t\t\r\n");
    auto noObject = ParseAse(tabs);
    ASSERT_TRUE(noObject);
    EXPECT_TRUE(noObject->objects.empty());

    // Bare line feeds become blanks: the whole text is one line whose first token is the first keyword.
    std::string lf = full;
    // Only the carriage returns are replaced; the line feeds stay and must not count as line ends.
    // Success with nothing in the scene is the expected result.
    for (char& ch : lf)
        if (ch == '\r') ch = ' ';
    auto joined = ParseAse(lf);
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->objects.empty());
    EXPECT_TRUE(joined->materials.empty());

    // Carriage returns alone work as well as CR LF.
    std::string cr = full;
    // With the line feeds gone the result must equal the CR LF one, which also shows that the line
    // feed after a carriage return does not count as a blank line.
    std::erase(cr, '\n');
    auto same = ParseAse(cr);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, *ParseAse(full));
}

// A reference read before any object is accepted if it is in range, but it must not leak into the
// first real object, which keeps index 0. The second object has its own reference and gets 1.
TEST(AseImport, MaterialRefBeforeTheFirstObjectGoesToAPlaceholder) {
    std::string text = Crlf({"*MATERIAL_LIST {", "*MATERIAL_COUNT 2", "}", "*MATERIAL_REF 1", "*GEOMOBJECT {", "}",
                             "*GEOMOBJECT {", "*MATERIAL_REF 1", "}"});
    auto scene = ParseAse(text);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objects.size(), 2u);
    EXPECT_EQ(scene->objects[0].materialIndex, 0);
    EXPECT_EQ(scene->objects[1].materialIndex, 1);
}

TEST(AseImport, OutOfTableInputFailsCleanly) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
    };
    // Each case spoils one value of a valid scene. The tables hold three vertices, three texture
    // vertices, one face and one material, so vertex 3 and material 1 are the first indices past
    // the end.
    const Case cases[] = {
        {"vertex index past the table", "*MESH_VERTEX 2\t7", "*MESH_VERTEX 3\t7"},
        {"face corner past the vertex table", "C:    2", "C:    9"},
        {"negative face index", "*MESH_FACE 0:", "*MESH_FACE -1:"},
        {"texture face past the texture table", "*MESH_TFACE 0\t0\t1\t2", "*MESH_TFACE 0\t0\t1\t5"},
        {"face normal past the face table", "*MESH_FACENORMAL 0", "*MESH_FACENORMAL 4"},
        {"negative table size", "*MESH_NUMVERTEX 3", "*MESH_NUMVERTEX -3"},
        {"table larger than the text could fill", "*MESH_NUMFACES 1", "*MESH_NUMFACES 99999999"},
        {"material reference past the materials", "*MATERIAL_REF 0", "*MATERIAL_REF 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = Triangle();
        std::size_t at = text.find(c.from);
        // Guards the table against changes in Triangle: if a search text no longer occurs there,
        // the test fails here with the case's name instead of throwing from replace.
        ASSERT_NE(at, std::string::npos);
        // Only the matched piece is swapped, so the rest of the line stays valid: "*MESH_VERTEX 2"
        // with 7, 8, 9 becomes "*MESH_VERTEX 3" with the same coordinates.
        text.replace(at, std::strlen(c.from), c.to);
        EXPECT_FALSE(ParseAse(text));
    }
}

TEST(AseImport, WriterRoundTrip) {
    AseScene scene;
    AseMaterial plain;
    plain.record.ambient = {0.1f, 0.2f, 0.3f, 1};
    plain.record.diffuse = {0.4f, 0.5f, 0.6f, 1};
    plain.record.specular = {0.7f, 0.8f, 0.9f, 1};
    plain.record.power = 25;  // shine 0.25: exact in both directions
    // The path has no blank, because the importer would cut it at the first one and the round trip
    // would fail.
    plain.record.texture = "textures\\floor.png";
    // Copied after the fields of plain are filled in, so the two materials differ just in what is
    // set below.
    AseMaterial glass = plain;
    glass.record.reflect = true;
    glass.record.texture.clear();
    glass.transparent = true;
    // The flag and the alphas have to agree, since the importer derives both from one transparency
    // value. Alpha 0.5 is written as transparency 0.5 and comes back without rounding.
    glass.record.ambient.a = glass.record.diffuse.a = glass.record.specular.a = glass.record.emissive.a = 0.5f;
    scene.materials = {plain, glass};
    AseObject object;
    object.materialIndex = 1;
    object.position = {1.5f, -2, 3};
    // The numbers run position, normal, texture coordinate, so the normal comes before u and v,
    // unlike in the Row table above.
    object.faces.push_back({MeshVertex{0, 0, 0, 0, 1, 0, 0.25f, 0.75f}, MeshVertex{0, 0, 1, 0, 1, 0, 0, 0.5f},
                            MeshVertex{1, 0, 0, 0.6f, 0.8f, 0, 1, 1}});
    object.faces.push_back({MeshVertex{1, 0, 0, 0, 0, -1, 0, 0}, MeshVertex{0, 0, 1, 0, 0, -1, 1, 0},
                            MeshVertex{1, 0, 1, 1, 0, 0, 0.5f, 0.25f}});
    scene.objects = {object};
    // The box must be set by hand to the bounds of the face corners, because the importer works it
    // out from the geometry. The object's position (1.5, -2, 3) plays no part in it.
    scene.box.min = {0, 0, 0};
    scene.box.max = {1, 0, 1};
    auto back = ParseAse(WriteAse(scene));
    ASSERT_TRUE(back);
    // Values such as 0.1 and 0.6 have no exact binary form, so the written text must carry enough
    // digits for the same floats to come back.
    EXPECT_EQ(back->materials, scene.materials);
    EXPECT_EQ(back->objects, scene.objects);
    EXPECT_EQ(back->box, scene.box);
}
