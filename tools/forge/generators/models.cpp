// The models: the ball shell and its halves, glare and tar blob, the hamster
// in its four poses, the bad ball, the path ball, the bell, the dizzy stars,
// and the small props of the machinery (fan, saw, boots, shadows, bonus
// glass). Sizes are for a ball of radius 26: the shell is drawn at
// radius / 26 x 1.05, the hamster and the bad ball at radius / 27.
//
// The hamster faces -z (the direction it runs once turned to its heading),
// is about 30 units across, centred on the origin, stands with its paws near
// y = -21 and keeps within 26 of the centre. Its parts map
// onto the hamster skin pictures: fur over the back (top of the picture),
// belly below, and the dark patch in the picture's bottom-right corner for
// the eyes and the nose.
#include "forge.h"
#include "geometry.h"
#include "world_kit.h"

#include <cmath>
#include <string>

namespace forge {
namespace {

constexpr float kPi = 3.14159265358979f;

SurfaceOptions At(P3 offset, Mapping mapping = {})
{
    SurfaceOptions options;
    options.place = Xform::Translate(offset);
    options.mapping = mapping;
    return options;
}

SurfaceOptions Placed(const Xform& place, Mapping mapping = {})
{
    SurfaceOptions options;
    options.place = place;
    options.mapping = mapping;
    return options;
}

// A slice of a sphere between longitudes u0 and u1 (fractions of a turn).
void AddSphereSlice(Part& part, float radius, float u0, float u1, int slices, int stacks, const SurfaceOptions& options)
{
    AddSurface(part, slices, stacks,
               [&](float u, float v) {
                   const float a = (u0 + (u1 - u0) * u) * 2 * kPi, b = v * kPi;
                   return P3{radius * std::sin(b) * std::cos(a), radius * std::cos(b), radius * std::sin(b) * std::sin(a)};
               },
               options);
}

meshfile::MaterialRecord Shell()
{
    meshfile::MaterialRecord m = Colour(1, 1, 1, 0.45f, 0.9f);
    m.power = 60;
    return m;
}

void Sphere(ContentSink& sink)
{
    Assembly shape;
    AddSphere(shape.Add("SPHERE", Shell()), {26, 26, 26}, 28, 18, {});
    WriteModel(sink, "Meshes\\Sphere", shape);
}

void SphereHalves(ContentSink& sink)
{
    for (int half = 0; half < 2; ++half) {
        Assembly shape;
        Part& outside = shape.Add("SHELL", Shell());
        const float u0 = half == 0 ? 0.25f : 0.75f;
        AddSphereSlice(outside, 26, u0, u0 + 0.5f, 14, 18, {});
        WriteModel(sink, half == 0 ? "Meshes\\SphereBreak1" : "Meshes\\SphereBreak2", shape);
    }
}

void Glare(ContentSink& sink)
{
    // A bright crescent just outside the shell, up and to the left, seen through blending.
    Assembly shape;
    meshfile::MaterialRecord glare = Colour(1, 1, 1, 0.55f);
    glare.emissive = {1, 1, 1, 0.55f};
    Part& part = shape.Add("T:GLARE(NOSHADOW)", glare);
    AddSurface(part, 10, 4,
               [&](float u, float v) {
                   const float a = (0.55f + 0.25f * u) * kPi, b = (0.18f + 0.12f * v) * kPi;
                   const float r = 27.0f;
                   return P3{r * std::sin(b) * std::cos(a), r * std::cos(b), r * std::sin(b) * std::sin(a)};
               },
               {});
    WriteModel(sink, "Meshes\\RBGlare", shape);
}

void Tar(ContentSink& sink)
{
    // A blob stuck to the shell on its +z side, glossy black.
    Assembly shape;
    AddSphere(shape.Add("TAR", Colour(0.05f, 0.04f, 0.06f, 1.0f, 1.0f)), {10, 9, 5}, 12, 8, At({0, 0, 25}));
    WriteModel(sink, "Meshes\\Sphere+Tar", shape);
}

// ---------------------------------------------------------------- the hamster

struct Pose {
    float bodyLift = 0;     // raise of body and head
    float bodyPitch = 0;    // degrees, nose up positive
    float frontPaw[2]{};    // z offsets of the front paws (left, right), negative forward
    float backPaw[2]{};     // z offsets of the back paws
    float frontLift[2]{};   // y lift of the front paws
    bool sitting = false;
};

// The eye patch of the skin pictures, and the belly row.
constexpr float kEyeU = 0.96f, kEyeV = 0.96f;
// The layout above spans about 27 x 34 x 41 units with its middle 5 units low and 2.5 units forward;
// grown by an eighth and lifted 2.5 it fills most of the shell (reach 28.35 in model units) within 26 of its
// centre, its paws still reaching down to the shell's floor.
constexpr float kHamsterGrowth = 1.12f, kHamsterLift = 2.5f, kHamsterShift = 2.5f;

void Hamster(ContentSink& sink, const char* name, const Pose& pose)
{
    Assembly shape;
    const meshfile::MaterialRecord skin = Textured("hamsterskin0.png");
    Part& body = shape.Add("BODY", skin);
    Part& head = shape.Add("HEAD", skin);
    Part& ears = shape.Add("EARS", skin);
    Part& eyes = shape.Add("EYES", skin);
    Part& nose = shape.Add("NOSE", skin);
    Part& paws = shape.Add("PAWS", skin);

    // Body and head turn together about the hips.
    const Xform lean = Xform::RotateX(-pose.bodyPitch).Then(Xform::Translate({0, pose.bodyLift, 0}));
    auto on = [&](P3 offset) { return Xform::Translate(offset).Then(lean); };

    // Body: fur over the top half of the picture, belly at the bottom (v runs top to bottom).
    SurfaceOptions bodyOptions = Placed(on({0, -9, 2}));
    bodyOptions.mapping = {0, 2.0f, 1.0f};
    AddSphere(body, {13.5f, 12.5f, 16.0f}, 20, 14, bodyOptions);
    // Head: a round ball forward and up, with full cheeks.
    SurfaceOptions headOptions = Placed(on({0, -2, -12}));
    headOptions.mapping = {0, 2.0f, 0.9f};
    AddSphere(head, {10.5f, 9.5f, 10.0f}, 18, 12, headOptions);
    // Ears: flattened discs standing up on the head, turned outward.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        SurfaceOptions ear = Placed(Xform::Scale(1, 1, 0.35f)
                                        .Then(Xform::RotateY(-25 * s))
                                        .Then(Xform::Translate({6.5f * s, 6.5f, -11}))
                                        .Then(lean));
        ear.mapping = {0, 0.4f, 0.25f};
        AddSphere(ears, {4.0f, 4.5f, 4.0f}, 10, 8, ear);
    }
    // Eyes: small beads on the front of the head, mapped onto the dark patch.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        SurfaceOptions eye = Placed(on({4.2f * s, 0.5f, -20.2f}));
        eye.mapping = {0, 0, 0};
        AddSphere(eyes, {1.7f, 2.0f, 1.4f}, 8, 6, eye);
    }
    // Nose: a small dark bead at the tip.
    SurfaceOptions noseOptions = Placed(on({0, -3.0f, -21.8f}));
    noseOptions.mapping = {0, 0.05f, 0};
    AddSphere(nose, {1.3f, 1.0f, 1.1f}, 8, 6, noseOptions);
    // Paws: four stubby ovals under the body, kept inside the shell where it curves up.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -7.0f : 7.0f;
        SurfaceOptions front = pose.sitting ? Placed(on({x * 0.8f, -8 + pose.frontLift[side], -13 + pose.frontPaw[side]}))
                                            : At({x, -19 + pose.frontLift[side], -6 + pose.frontPaw[side]});
        front.mapping = {0, 0.3f, 0.3f};
        AddSphere(paws, {3.2f, 2.4f, 3.5f}, 8, 6, front);
        SurfaceOptions back = At({x, -19, 7 + pose.backPaw[side]});
        back.mapping = {0, 0.3f, 0.3f};
        AddSphere(paws, {3.4f, 2.4f, 3.8f}, 8, 6, back);
    }
    // Texture coordinates of the eyes: the whole bead on the dark patch.
    for (Tri& face : eyes.faces)
        for (auto& v : face) {
            v.u = kEyeU;
            v.v = kEyeV;
        }
    for (Tri& face : nose.faces)
        for (auto& v : face) {
            v.u = kEyeU;
            v.v = kEyeV;
        }
    // The parts above are laid out around the hips; the model is grown to fill most of the shell and
    // lifted so that its middle sits on the shell's centre (a uniform scale keeps the normals). The paws
    // only follow the lift and the height: spread further they would poke through the shell where it
    // curves up.
    for (Part& part : shape.Parts()) {
        const bool paw = &part == &paws;
        for (Tri& face : part.faces)
            for (auto& v : face) {
                v.y = (v.y + kHamsterLift) * kHamsterGrowth;
                if (paw) continue;
                v.x *= kHamsterGrowth;
                v.z = (v.z + kHamsterShift) * kHamsterGrowth;
            }
    }
    WriteModel(sink, name, shape);
}

void Hamsters(ContentSink& sink)
{
    Pose waiting;
    waiting.sitting = true;
    waiting.bodyPitch = 18;
    waiting.bodyLift = 1.5f;
    waiting.frontLift[0] = waiting.frontLift[1] = 0;
    Hamster(sink, "Meshes\\Hamster-Waiting", waiting);
    // A trot: diagonal pairs of paws swing, the body bobs.
    const float swing = 3.0f;
    Pose trot[3];
    trot[0].frontPaw[0] = -swing;
    trot[0].frontPaw[1] = swing;
    trot[0].backPaw[0] = swing;
    trot[0].backPaw[1] = -swing;
    trot[0].frontLift[0] = 2.5f;
    trot[0].bodyLift = 0.8f;
    trot[1].bodyLift = 1.8f;
    trot[1].bodyPitch = -3;
    trot[2].frontPaw[0] = swing;
    trot[2].frontPaw[1] = -swing;
    trot[2].backPaw[0] = -swing;
    trot[2].backPaw[1] = swing;
    trot[2].frontLift[1] = 2.5f;
    trot[2].bodyLift = 0.8f;
    Hamster(sink, "Meshes\\Hamster-trot1", trot[0]);
    Hamster(sink, "Meshes\\Hamster-trot2", trot[1]);
    Hamster(sink, "Meshes\\Hamster-trot3", trot[2]);
}

// ---------------------------------------------------------------- other balls and markers

void EightBall(ContentSink& sink)
{
    Assembly shape;
    AddSphere(shape.Add("BALL", Colour(0.06f, 0.06f, 0.08f, 1.0f, 1.0f)), {27, 27, 27}, 24, 16, {});
    // The white spot with a black ring figure, on +z.
    SurfaceOptions spot = Placed(Xform::RotateX(90).Then(Xform::Translate({0, 0, 26.6f})));
    AddDisc(shape.Add("SPOT", Colour(1, 1, 1)), 10, 20, spot);
    SurfaceOptions ring = Placed(Xform::RotateX(90).Then(Xform::Translate({0, 2.6f, 27.0f})));
    AddTorus(shape.Add("EIGHT", Colour(0.05f, 0.05f, 0.05f)), 2.6f, 1.0f, 12, 6, ring);
    SurfaceOptions ring2 = Placed(Xform::RotateX(90).Then(Xform::Translate({0, -3.0f, 27.0f})));
    AddTorus(*shape.Find("EIGHT"), 3.2f, 1.0f, 12, 6, ring2);
    WriteModel(sink, "Meshes\\8Ball", shape);
}

void FunBall(ContentSink& sink)
{
    // A beach ball: six coloured gores.
    Assembly shape;
    const float colours[6][3] = {{1, 0.2f, 0.2f}, {1, 1, 1}, {0.2f, 0.45f, 1}, {1, 1, 1}, {1, 0.85f, 0.1f}, {1, 1, 1}};
    for (int k = 0; k < 6; ++k) {
        Part& gore = shape.Add("GORE" + std::to_string(k), Colour(colours[k][0], colours[k][1], colours[k][2], 1.0f, 0.6f));
        AddSphereSlice(gore, 27, static_cast<float>(k) / 6, static_cast<float>(k + 1) / 6, 4, 16, {});
    }
    WriteModel(sink, "Meshes\\FunBall", shape);
}

void Bell(ContentSink& sink)
{
    // Hangs from its top (the origin) and swings about x.
    Assembly shape;
    const meshfile::MaterialRecord brass = Colour(0.95f, 0.75f, 0.25f, 1.0f, 1.0f);
    Part& bell = shape.Add("BELL", brass);
    SurfaceOptions outside = At({0, -70, 0});
    AddSurface(bell, 20, 10,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi;
                   const float r = 16 + 24 * v * v;  // a flaring bell curve
                   return P3{r * std::cos(a), 60 * (1 - v), r * std::sin(a)};
               },
               outside);
    SurfaceOptions inside = outside;
    inside.flip = true;
    AddSurface(bell, 20, 10,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi;
                   const float r = 14 + 24 * v * v;
                   return P3{r * std::cos(a), 58 * (1 - v), r * std::sin(a)};
               },
               inside);
    AddHemisphere(bell, 16, 16, 6, At({0, -10, 0}));
    AddTorus(shape.Add("LIP", brass), 40, 3, 24, 6, At({0, -70, 0}));
    AddSphere(shape.Add("CLAPPER", Colour(0.4f, 0.3f, 0.2f, 1.0f, 0.5f)), {7, 7, 7}, 10, 8, At({0, -66, 0}));
    AddCylinder(shape.Add("HANGER", Colour(0.3f, 0.3f, 0.35f)), 4, 12, 8, true, At({0, 0, 0}));
    WriteModel(sink, "Meshes\\Bell", shape);
}

void Dizzy(ContentSink& sink)
{
    // Five little stars on a ring above the ball.
    Assembly shape;
    meshfile::MaterialRecord gold = Colour(1, 0.9f, 0.2f);
    gold.emissive = {0.6f, 0.5f, 0.1f, 1};
    Part& stars = shape.Add("STARS(NOSHADOW)", gold);
    for (int k = 0; k < 5; ++k) {
        const float a = static_cast<float>(k) * 72.0f;
        const Xform place = Xform::RotateY(a).Then(Xform::Translate({0, 34, 0}));
        const P3 centre = place.Apply({32, 0, 0});
        // A five-pointed star facing the ring's outside, as a double-sided fan.
        std::vector<P3> rim;
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 == 0 ? 7.0f : 3.0f;
            const float b = (static_cast<float>(i) * 36.0f) * kPi / 180.0f;
            rim.push_back(place.Apply({32, r * std::cos(b), r * std::sin(b)}));
        }
        for (int i = 0; i < 10; ++i) {
            const P3 a0 = rim[static_cast<std::size_t>(i)], a1 = rim[static_cast<std::size_t>((i + 1) % 10)];
            AddTriangle(stars, centre, a0, a1, {});
            AddTriangle(stars, centre, a1, a0, {});
        }
    }
    WriteModel(sink, "Meshes\\Dizzy", shape);
}

// ---------------------------------------------------------------- machinery props

void TarBubble(ContentSink& sink)
{
    Assembly shape;
    AddHemisphere(shape.Add("BUBBLE", Colour(0.08f, 0.06f, 0.1f, 0.9f, 1.0f)), 12, 14, 6, {});
    WriteModel(sink, "Meshes\\tarbubble", shape);
}

void Fan(ContentSink& sink)
{
    {
        Assembly shape;
        const meshfile::MaterialRecord metal = Colour(0.55f, 0.6f, 0.7f, 1.0f, 0.8f);
        AddTorus(shape.Add("RING", metal), 62, 6, 32, 8, Placed(Xform::RotateZ(90)));
        AddCylinder(shape.Add("HUB", Colour(0.3f, 0.32f, 0.4f, 1.0f, 0.5f)), 10, 24, 12, true,
                    Placed(Xform::RotateZ(90).Then(Xform::Translate({12, 0, 0}))));
        AddBox(shape.Add("STAND", metal), {-8, -90, -8}, {8, -60, 8}, {});
        AddBox(*shape.Find("STAND"), {-30, -100, -30}, {30, -90, 30}, {});
        WriteModel(sink, "Meshes\\fanbody", shape);
    }
    {
        // Four blades in the y-z plane, spinning about x.
        Assembly shape;
        Part& blades = shape.Add("BLADES", Colour(0.9f, 0.3f, 0.25f, 1.0f, 0.6f));
        for (int k = 0; k < 4; ++k)
            AddBox(blades, {-2, 8, -9}, {2, 56, 9}, {}, Xform::RotateX(10).Then(Xform::RotateX(90.0f * k)));
        WriteModel(sink, "Meshes\\fanblades", shape);
    }
}

void Saw(ContentSink& sink)
{
    {
        // A disc in the y-z plane with teeth, spinning about x.
        Assembly shape;
        const meshfile::MaterialRecord steel = Colour(0.75f, 0.78f, 0.82f, 1.0f, 1.0f);
        AddCylinder(shape.Add("BLADE", steel), 80, 6, 40, true, Placed(Xform::Translate({0, -3, 0}).Then(Xform::RotateZ(90))));
        Part& teeth = shape.Add("TEETH", steel);
        for (int k = 0; k < 24; ++k) {
            const float a = static_cast<float>(k) * 2 * kPi / 24, b = a + 2 * kPi / 24 * 0.6f;
            const P3 p0{0, 80 * std::cos(a), 80 * std::sin(a)}, p1{0, 80 * std::cos(b), 80 * std::sin(b)};
            const P3 tip{0, 96 * std::cos(a), 96 * std::sin(a)};
            for (float x : {-2.5f, 2.5f}) {
                P3 q0 = p0, q1 = p1, qt = tip;
                q0.x = q1.x = qt.x = x;
                if (x > 0)
                    AddTriangle(teeth, q0, q1, qt, {});
                else
                    AddTriangle(teeth, q0, qt, q1, {});
            }
        }
        WriteModel(sink, "Meshes\\sawblade", shape);
    }
    for (int variant = 0; variant < 2; ++variant) {
        // An angry face on the blade's hub, on its +x side.
        Assembly shape;
        const Xform face = Xform::RotateZ(-90).Then(Xform::Translate({4, 0, 0}));
        AddDisc(shape.Add("FACE", Colour(1, 0.85f, 0.3f)), 34, 24, Placed(face));
        Part& eyes = shape.Add("EYES", Colour(0.1f, 0.05f, 0.05f));
        for (int side = -1; side <= 1; side += 2)
            AddSphere(eyes, {2, 6, 5}, 8, 6, At({5, 10, 12.0f * static_cast<float>(side)}));
        Part& mouth = shape.Add("MOUTH", Colour(0.6f, 0.05f, 0.05f));
        const float curve = variant == 0 ? 1.0f : -1.0f;  // a grin or a scowl
        for (int k = 0; k < 6; ++k) {
            const float z0 = -15 + 5.0f * k, z1 = z0 + 5;
            const float y0 = -12 + curve * 0.02f * z0 * z0, y1 = -12 + curve * 0.02f * z1 * z1;
            AddQuad(mouth, {5, y0 - 2, z0}, {5, y0 + 2, z0}, {5, y1 + 2, z1}, {5, y1 - 2, z1}, {});
        }
        WriteModel(sink, variant == 0 ? "Meshes\\sawface" : "Meshes\\sawface2", shape);
    }
}

void Boots(ContentSink& sink)
{
    for (int variant = 0; variant < 2; ++variant) {
        Assembly shape;
        const meshfile::MaterialRecord leather =
            variant == 0 ? Colour(0.45f, 0.25f, 0.12f, 1.0f, 0.3f) : Colour(0.2f, 0.2f, 0.25f, 1.0f, 0.3f);
        Part& boot = shape.Add("BOOT", leather);
        AddBox(boot, {-30, 0, -40}, {30, 20, 30}, {});
        AddBox(boot, {-24, 20, 0}, {24, 90, 30}, {});
        AddHemisphere(boot, 30, 14, 6, Placed(Xform::Scale(1, 0.7f, 1).Then(Xform::Translate({0, 20, -40}))));
        AddBox(shape.Add("SOLE", Colour(0.15f, 0.1f, 0.08f)), {-32, -6, -72}, {32, 0, 32}, {});
        WriteModel(sink, variant == 0 ? "Meshes\\dawgshoe" : "Meshes\\dawgshoe2", shape);
    }
}

meshfile::MaterialRecord ShadowMaterial()
{
    return Colour(0, 0, 0, 0.35f);
}

void Shadows(ContentSink& sink)
{
    {
        Assembly shape;
        SurfaceOptions flat = At({0, 1, 0});
        flat.smooth = false;
        AddDisc(shape.Add("T:SHADOW(NOSHADOW)", ShadowMaterial()), 60, 24, flat);
        WriteModel(sink, "Meshes\\dawgshadow", shape);
    }
    {
        Assembly shape;
        AddQuad(shape.Add("T:SHADOW(NOSHADOW)", ShadowMaterial()), {-55, 1, -40}, {-55, 1, 40}, {55, 1, 40}, {55, 1, -40}, {});
        WriteModel(sink, "Meshes\\mousetrapshadow", shape);
    }
}

void BonusGlass(ContentSink& sink)
{
    const meshfile::MaterialRecord glass = Colour(0.7f, 0.9f, 1.0f, 0.4f, 1.0f);
    {
        Assembly shape;
        AddBox(shape.Add("GLASS", glass), {-60, 0, -4}, {60, 120, 4}, {});
        AddBox(shape.Add("FRAME", Colour(0.9f, 0.9f, 1.0f, 1.0f, 0.8f)), {-64, 120, -5}, {64, 126, 5}, {});
        WriteModel(sink, "Meshes\\GlassBonus", shape);
    }
    {
        // Shards standing where the pane was, leaning every way.
        Assembly shape;
        Part& shards = shape.Add("SHARDS", glass);
        for (int k = 0; k < 9; ++k) {
            const float x = -50 + 12.5f * k, lean = static_cast<float>((k * 37) % 50 - 25);
            const Xform place = Xform::RotateZ(lean).Then(Xform::Translate({x, 0, static_cast<float>((k * 13) % 16 - 8)}));
            const float h = 20 + static_cast<float>((k * 29) % 40);
            const P3 a = place.Apply({-6, 0, 0}), b = place.Apply({0, h, 0}), c = place.Apply({6, 0, 0});
            AddTriangle(shards, a, b, c, {});
            AddTriangle(shards, a, c, b, {});
        }
        AddBox(shape.Add("FRAME", Colour(0.9f, 0.9f, 1.0f, 1.0f, 0.8f)), {-64, 120, -5}, {64, 126, 5}, {});
        WriteModel(sink, "Meshes\\GlassBonus-Smashed", shape);
    }
}

const bool kRegistered = RegisterGenerator("models", [](ContentSink& sink) {
    Sphere(sink);
    SphereHalves(sink);
    Glare(sink);
    Tar(sink);
    Hamsters(sink);
    EightBall(sink);
    FunBall(sink);
    Bell(sink);
    Dizzy(sink);
    TarBubble(sink);
    Fan(sink);
    Saw(sink);
    Boots(sink);
    Shadows(sink);
    BonusGlass(sink);
});

}  // namespace
}  // namespace forge
