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
// belly below, and the flat blocks along the picture's bottom quarter for the
// cheeks, the pink parts, the eye glints and the eyes (style.h).
#include "forge.h"
#include "geometry.h"
#include "style.h"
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
    meshfile::MaterialRecord m = Colour(1, 1, 1, 0.34f, 0.9f);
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

// Wet tar: near black with a tight, bright highlight.
meshfile::MaterialRecord WetTar(float alpha = 1.0f)
{
    meshfile::MaterialRecord m = Colour(0.035f, 0.03f, 0.045f, alpha, 1.0f);
    m.specular = {1.0f, 1.0f, 1.0f, alpha};
    m.power = 90;
    return m;
}

void Tar(ContentSink& sink)
{
    // A blob stuck to the shell on its +z side, with two drips running down it.
    Assembly shape;
    Part& tar = shape.Add("TAR", WetTar());
    AddSphere(tar, {10, 9, 5}, 16, 12, At({0, 0, 25}));
    AddSphere(tar, {3.6f, 5.5f, 3.0f}, 10, 8, At({-4.5f, -8.5f, 24.2f}));
    AddSphere(tar, {2.6f, 4.0f, 2.4f}, 8, 6, At({5.0f, -7.5f, 24.4f}));
    WriteModel(sink, "Meshes\\Sphere+Tar", shape);
}

// ---------------------------------------------------------------- the hamster

struct Pose {
    float bodyLift = 0;     // raise of body and head
    float bodyPitch = 0;    // degrees, nose up positive
    float frontPaw[2]{};    // z offsets of the front paws (left, right), negative forward
    float backPaw[2]{};     // z offsets of the back paws
    float frontLift[2]{};   // y lift of the front paws
    float backLift[2]{};    // y lift of the back paws
    bool sitting = false;
};

// The layout below spans about 27 x 36 x 42 units with its middle 5 units low and 2.5 units forward;
// grown by an eighth and lifted 2.5 it fills most of the shell (reach 28.35 in model units) within 26 of its
// centre, its paws still reaching down to the shell's floor.
constexpr float kHamsterGrowth = 1.12f, kHamsterLift = 2.5f, kHamsterShift = 2.5f;

// Every vertex of the part takes one flat colour block of the skin.
void OnSpot(Part& part, style::SkinSpot spot)
{
    for (Tri& face : part.faces)
        for (auto& v : face) {
            v.u = spot.u;
            v.v = spot.v;
        }
}

// Seen from the race camera (above and behind, the ball about 40 pixels across) a hamster is a round
// body with a big head, small ears standing out at the top of its sides, light cheeks bulging past the
// head, dark eyes and paws that swing; so those are sized to read at that distance.
void Hamster(ContentSink& sink, const char* name, const Pose& pose)
{
    Assembly shape;
    const meshfile::MaterialRecord skin = Textured("hamsterskin0.png");
    Part& body = shape.Add("BODY", skin);
    Part& head = shape.Add("HEAD", skin);
    Part& cheeks = shape.Add("CHEEKS", skin);
    Part& ears = shape.Add("EARS", skin);
    Part& innerEars = shape.Add("INNEREARS", skin);
    Part& eyes = shape.Add("EYES", skin);
    Part& shine = shape.Add("SHINE", skin);
    Part& nose = shape.Add("NOSE", skin);
    Part& paws = shape.Add("PAWS", skin);

    // Body and head turn together about the hips; the head nods a little against the body's pitch.
    const Xform lean = Xform::RotateX(-pose.bodyPitch).Then(Xform::Translate({0, pose.bodyLift, 0}));
    auto on = [&](P3 offset) { return Xform::Translate(offset).Then(lean); };
    const Mapping fur{0, 2.0f, style::kSkinFurRows};

    // Body: fur over the back, the belly colour underneath.
    SurfaceOptions bodyOptions = Placed(on({0, -9, 3}));
    bodyOptions.mapping = fur;
    AddSphere(body, {13.5f, 11.8f, 15.0f}, 20, 14, bodyOptions);
    // A stub of a tail.
    SurfaceOptions tailOptions = Placed(on({0, -7.0f, 16.0f}));
    tailOptions.mapping = fur;
    AddSphere(body, {2.4f, 2.2f, 2.4f}, 8, 6, tailOptions);
    // Head: a round ball forward and up.
    SurfaceOptions headOptions = Placed(on({0, -2.5f, -11}));
    headOptions.mapping = fur;
    AddSphere(head, {10.5f, 9.5f, 9.5f}, 18, 12, headOptions);
    // Cheek pouches bulging past the head's sides, and the muzzle between them.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        AddSphere(cheeks, {5.4f, 4.8f, 5.2f}, 10, 8, Placed(on({6.2f * s, -5.6f, -15.2f})));
    }
    AddSphere(cheeks, {3.8f, 3.2f, 2.8f}, 10, 8, Placed(on({0, -5.2f, -18.8f})));
    // Ears: small flattened discs at the top of the head's sides, turned forward and out.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const Xform ear = Xform::Scale(1, 1, 0.35f).Then(Xform::RotateZ(-28 * s)).Then(Xform::RotateY(-30 * s));
        AddSphere(ears, {4.3f, 4.8f, 4.3f}, 10, 8, Placed(ear.Then(on({7.4f * s, 7.4f, -10.0f}))));
        AddSphere(innerEars, {2.7f, 3.1f, 2.7f}, 8, 6,
                  Placed(ear.Then(on({7.4f * s - 0.5f * s, 7.4f, -11.4f}))));
    }
    // Eyes: dark beads on the front of the head, each with a white glint.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        AddSphere(eyes, {2.0f, 2.3f, 1.7f}, 8, 6, Placed(on({4.7f * s, 0.2f, -18.7f})));
        AddSphere(shine, {0.75f, 0.75f, 0.5f}, 6, 4, Placed(on({4.2f * s, 1.1f, -20.3f})));
    }
    // Nose: a small pink bead at the tip.
    AddSphere(nose, {1.4f, 1.1f, 1.1f}, 8, 6, Placed(on({0, -3.4f, -21.6f})));
    // Paws: four stubby ovals under the body, kept inside the shell where it curves up.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -7.0f : 7.0f;
        SurfaceOptions front = pose.sitting ? Placed(on({x * 0.8f, -8 + pose.frontLift[side], -13 + pose.frontPaw[side]}))
                                            : At({x, -19 + pose.frontLift[side], -6 + pose.frontPaw[side]});
        AddSphere(paws, {3.3f, 2.5f, 3.6f}, 8, 6, front);
        AddSphere(paws, {3.5f, 2.5f, 3.9f}, 8, 6, At({x, -19 + pose.backLift[side], 7 + pose.backPaw[side]}));
    }
    OnSpot(cheeks, style::kSkinCheek);
    OnSpot(ears, style::kSkinEar);
    OnSpot(innerEars, style::kSkinPink);
    OnSpot(nose, style::kSkinPink);
    OnSpot(paws, style::kSkinPink);
    OnSpot(eyes, style::kSkinEye);
    OnSpot(shine, style::kSkinShine);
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
    Hamster(sink, "Meshes\\Hamster-Waiting", waiting);
    // A trot: diagonal pairs of paws swing wide and lift, the body bobs and rocks, so that the three frames
    // read as running even when the ball is small on screen.
    const float swing = 4.5f;
    Pose trot[3];
    trot[0].frontPaw[0] = -swing;
    trot[0].frontPaw[1] = swing;
    trot[0].backPaw[0] = swing;
    trot[0].backPaw[1] = -swing;
    trot[0].frontLift[0] = 3.5f;
    trot[0].backLift[1] = 2.5f;
    trot[0].bodyLift = 0.4f;
    trot[0].bodyPitch = 4;
    trot[1].bodyLift = 2.4f;
    trot[1].bodyPitch = -3;
    trot[2].frontPaw[0] = swing;
    trot[2].frontPaw[1] = -swing;
    trot[2].backPaw[0] = -swing;
    trot[2].backPaw[1] = swing;
    trot[2].frontLift[1] = 3.5f;
    trot[2].backLift[0] = 2.5f;
    trot[2].bodyLift = 0.4f;
    trot[2].bodyPitch = 4;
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

// Polished brass: warm yellow with a bright, warm highlight and a little glow of its own, so it shines
// even in shade.
meshfile::MaterialRecord Brass(float lighten = 0.0f)
{
    meshfile::MaterialRecord m = Colour(0.86f + 0.1f * lighten, 0.63f + 0.15f * lighten, 0.2f + 0.15f * lighten, 1.0f, 1.0f);
    m.ambient = {0.55f, 0.4f, 0.12f, 1};
    m.specular = {1.0f, 0.93f, 0.7f, 1};
    m.emissive = {0.14f, 0.09f, 0.02f, 1};
    m.power = 55;
    return m;
}

void Bell(ContentSink& sink)
{
    // Hangs from its top (the origin) and swings about x.
    Assembly shape;
    const meshfile::MaterialRecord brass = Brass();
    Part& bell = shape.Add("BELL", brass);
    // The classic profile: a domed shoulder, a waist, then a flare to a thick lip.
    auto radius = [](float v) { return 15 + 7 * v + 20 * v * v * v; };
    SurfaceOptions outside = At({0, -70, 0});
    AddSurface(bell, 32, 14,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi;
                   const float r = radius(v);
                   return P3{r * std::cos(a), 60 * (1 - v), r * std::sin(a)};
               },
               outside);
    SurfaceOptions inside = outside;
    inside.flip = true;
    AddSurface(bell, 32, 10,
               [&](float u, float v) {
                   const float a = -u * 2 * kPi;
                   const float r = radius(v) - 2.5f;
                   return P3{r * std::cos(a), 58 * (1 - v), r * std::sin(a)};
               },
               inside);
    AddHemisphere(bell, 15.5f, 24, 8, At({0, -10.5f, 0}));
    Part& bands = shape.Add("BANDS", Brass(1.0f));
    AddTorus(bands, 42, 3.2f, 32, 8, At({0, -70, 0}));
    AddTorus(bands, radius(0.72f) + 0.6f, 1.4f, 32, 6, At({0, -70 + 60 * (1 - 0.72f), 0}));
    AddTorus(bands, radius(0.2f) + 0.5f, 1.2f, 32, 6, At({0, -70 + 60 * (1 - 0.2f), 0}));
    AddSphere(shape.Add("CLAPPER", Brass(-0.6f)), {7, 7, 7}, 12, 8, At({0, -66, 0}));
    AddCylinder(shape.Add("HANGER", Colour(0.3f, 0.3f, 0.35f, 1.0f, 0.6f)), 4, 12, 10, true, At({0, 0, 0}));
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
    AddHemisphere(shape.Add("BUBBLE", WetTar(0.92f)), 12, 16, 8, {});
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
        // Four twisted, tapered blades in the y-z plane around a domed hub, spinning about x: each blade is
        // wide and steep near the hub and flatter toward its rounded tip, both faces drawn.
        Assembly shape;
        Part& blades = shape.Add("BLADES", Colour(0.92f, 0.3f, 0.28f, 1.0f, 0.7f));
        for (int k = 0; k < 4; ++k) {
            const Xform turn = Xform::RotateX(90.0f * static_cast<float>(k));
            for (int face = 0; face < 2; ++face) {
                const float side = face == 0 ? 1.0f : -1.0f;
                SurfaceOptions options = Placed(turn);
                options.flip = face == 1;
                AddSurface(blades, 12, 6,
                           [&](float u, float v) {
                               const float r = 9 + 47 * u;
                               float chord = 10 + 14 * u;
                               if (u > 0.75f) chord *= std::sqrt(std::max(0.0f, 1 - ((u - 0.75f) / 0.25f) * ((u - 0.75f) / 0.25f)) * 0.85f + 0.15f);
                               const float c = (v - 0.5f) * chord;
                               const float pitch = (40 - 25 * u) * kPi / 180;
                               const float thick = side * (1.4f - 0.9f * u) * (1 - 4 * (v - 0.5f) * (v - 0.5f));
                               return P3{std::sin(pitch) * c + std::cos(pitch) * thick, r,
                                         std::cos(pitch) * c - std::sin(pitch) * thick};
                           },
                           options);
            }
        }
        SurfaceOptions hub = Placed(Xform::Scale(0.7f, 1, 1).Then(Xform::RotateZ(-90)));
        AddHemisphere(shape.Add("HUB", Colour(0.85f, 0.85f, 0.9f, 1.0f, 1.0f)), 11, 16, 6, hub);
        AddCylinder(*shape.Find("HUB"), 11, 6, 16, false, Placed(Xform::RotateZ(90)));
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
    // A work boot toe toward -z: a thick sole with a rounded toe and heel, a domed toe box, a shaft with a
    // padded cuff, a tongue and laces. Spans about x -32..32, y -6..94, z -74..32.
    for (int variant = 0; variant < 2; ++variant) {
        Assembly shape;
        const meshfile::MaterialRecord leather =
            variant == 0 ? Colour(0.5f, 0.28f, 0.13f, 1.0f, 0.35f) : Colour(0.22f, 0.22f, 0.28f, 1.0f, 0.35f);
        const meshfile::MaterialRecord trim =
            variant == 0 ? Colour(0.72f, 0.46f, 0.24f, 1.0f, 0.3f) : Colour(0.4f, 0.4f, 0.48f, 1.0f, 0.3f);
        Part& boot = shape.Add("BOOT", leather);
        // The foot: the upper half of a long ellipsoid over the sole, and the toe box in front of it.
        AddHemisphere(boot, 1, 20, 8, Placed(Xform::Scale(29, 30, 44).Then(Xform::Translate({0, 2, -24}))));
        AddHemisphere(shape.Add("TOECAP", trim), 1, 20, 6, Placed(Xform::Scale(30, 20, 24).Then(Xform::Translate({0, 2, -48}))));
        // The shaft over the heel, narrowing a little toward the cuff.
        AddFunnel(boot, 27, 24, 84, 20, At({0, 2, 6}));
        AddDisc(boot, 24, 20, At({0, 86, 6}));
        // Tongue and laces on the front of the shaft.
        AddBox(boot, {-11, 24, -24}, {11, 92, -16}, {});
        Part& laces = shape.Add("LACES", Colour(0.95f, 0.92f, 0.85f));
        for (int k = 0; k < 5; ++k) {
            const float y = 32 + 12.0f * static_cast<float>(k);
            AddBox(laces, {-13, -1.5f, -26}, {13, 1.5f, -22}, {},
                   Xform::RotateZ(k % 2 == 0 ? 14.0f : -14.0f).Then(Xform::Translate({0, y, 0})));
        }
        AddTorus(shape.Add("CUFF", trim), 25, 5, 24, 8, At({0, 88, 6}));
        // The sole: a rounded slab, toe and heel as short cylinders joined by a box.
        Part& sole = shape.Add("SOLE", Colour(0.15f, 0.1f, 0.08f));
        AddCylinder(sole, 31, 8, 24, true, At({0, -6, -43}));
        AddCylinder(sole, 26, 8, 24, true, At({0, -6, 6}));
        AddBox(sole, {-28, -6, -43}, {28, 2, 6}, {});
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
