// The Intermediate race, "levels\level2" (its board calls it SQUIGGLY): a
// blue clockwork canal at dusk. From the start pad a walled ribbon squiggles
// left and right down to the bridge plaza, where a drawbridge spans a chasm:
// it stands up at 45 degrees, falls and slams flat, lies down for under
// a second and a half and rises again, so the ball waits on the plaza and
// crosses while it is down. Beyond it a second squiggle and a half-pipe roll
// down to the finish pad. Catch regions ("E:LIMIT") lie far below.
//
// The bridge is its own world, "Levels\Level2-Bridge" (the board loads it with
// a collision mesh and turns it about its hinge, the level's point "BRIDGE"):
// a deck along its own -x from the hinge, the deck top the region
// "N:BRIDGE" that carries a ball while the bridge rises. The level is laid out
// in its own frame, turned so that its +z is the world's -x: the deck then
// crosses the chasm along the course. Its times are its row of race_data.cpp.
#include "forge.h"
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include <string>

namespace forge {
namespace {

constexpr float kStretch = 2.0f;
const CourseFrame kFrame{-90.0f, kStretch};
const Mapping kTile{100};  // 200 units per tile once stretched

// The bridge, in world units: a deck this long from its hinge, this wide, with low rails along both sides.
constexpr float kDeckLength = 480;
constexpr float kDeckHalfWidth = 90;
constexpr float kRailHeight = 28;

// The chasm in the course frame: the hinge at the plaza's far edge, the far bank a deck's length beyond.
constexpr float kPlazaY = -170;
constexpr float kHingeZ = 3100;
constexpr float kFarBankZ = kHingeZ + kDeckLength / kStretch;

void BuildBridge(ContentSink& sink)
{
    Assembly shape;
    const Mapping tile{80};
    // The deck top is the region; its sides and underside are plain planks.
    Part& deck = shape.Add("N:BRIDGE", Textured("bluechecker.bmp"));
    AddQuad(deck, {-kDeckLength, 0, -kDeckHalfWidth}, {-kDeckLength, 0, kDeckHalfWidth}, {0, 0, kDeckHalfWidth},
            {0, 0, -kDeckHalfWidth}, tile);
    Part& planks = shape.Add("PLANKS", Shaded(Colour(0.20f, 0.28f, 0.55f)));
    AddBox(planks, {-kDeckLength, -30, -kDeckHalfWidth}, {0, -0.5f, kDeckHalfWidth}, tile);
    Part& rails = shape.Add("RAILS", Textured("bluebrick.png"));
    AddBox(rails, {-kDeckLength, -30, kDeckHalfWidth}, {0, kRailHeight, kDeckHalfWidth + 18}, tile);
    AddBox(rails, {-kDeckLength, -30, -kDeckHalfWidth - 18}, {0, kRailHeight, -kDeckHalfWidth}, tile);
    // Brass hinge drums at the hinge end (drawn only: the ball rolls over the deck's edge).
    Part& brass = shape.Add("HINGE(NOCOLLIDE)", Shaded(Colour(1.0f, 0.78f, 0.3f, 1.0f, 0.9f)));
    for (float z : {-kDeckHalfWidth - 9, kDeckHalfWidth + 9}) {
        SurfaceOptions drum;
        drum.place = Xform::RotateX(90).Then(Xform::Translate({0, -15, z - 12}));
        AddCylinder(brass, 16, 24, 14, true, drum);
    }
    WorldSpec spec;
    spec.Light({0.3f, -1, 0.4f}, {1, 1, 1});
    WriteWorld(sink, "Levels\\Level2-Bridge", shape, spec);
}

// Beyond the contract: the bridge's hinge point and its region, the flags and the sign.
const LevelNames kOwnNames{{"BRIDGE"}, {"FLAG", "SIGN"}, {}, {}};

// A gear wheel standing in the haze: a ring of teeth around a disc, turned to face the course.
void Gear(Part& part, P3 at, float radius, float yaw)
{
    const Xform place = Xform::RotateX(90).Then(Xform::RotateY(yaw)).Then(Xform::Translate(at));
    SurfaceOptions ring;
    ring.place = place;
    AddTorus(part, radius, radius * 0.12f, 32, 8, ring);
    for (int i = 0; i < 12; ++i) {
        const float a = 30.0f * static_cast<float>(i);
        const Xform tooth =
            Xform::Translate({radius * 1.12f, 0, 0}).Then(Xform::RotateY(a)).Then(place);
        AddBox(part, {-radius * 0.1f, -radius * 0.08f, -radius * 0.08f}, {radius * 0.1f, radius * 0.08f, radius * 0.08f},
               {}, tooth);
    }
}

void Build(ContentSink& sink)
{
    BuildBridge(sink);

    Assembly shape;
    CourseParts(shape, Textured("bluechecker.bmp"), Textured("bluebrick.png"), Shaded(Colour(0.18f, 0.22f, 0.45f)));
    Part& plaza = shape.Add("PLAZA", Textured("skychecker.png"));
    Part& goal = shape.Add("N:GOAL", Textured("goal.png"));
    Part& limit = shape.Add("E:LIMIT", Colour(1, 1, 1, 0));
    Part& arch = shape.Add("ARCH", Shaded(Colour(0.45f, 0.7f, 1.0f, 1.0f, 0.9f)));
    Part& walls = *shape.Find("WALLS");
    WorldSpec spec;

    // 1. The start pad.
    StartPad(shape, plaza, -240, 240, -240, 160, 0, kTile);

    // 2. The first squiggle, down to the bridge plaza.
    const Spline squiggleA({{0, 0, 160}, {140, -25, 600}, {-140, -60, 1100}, {140, -100, 1600}, {-100, -140, 2100},
                            {0, kPlazaY, 2500}});
    Ribbon(shape, squiggleA, 110, 45, 192, kTile);

    // 3. The plaza, walled on its sides; its far wall opens only onto the deck (rails at +-108 world units).
    Pad(shape, plaza, -260, 260, 2500, kHingeZ, kPlazaY, true, true, false, kTile);
    const float deckHalf = (kDeckHalfWidth + 18) / kStretch;
    AddBox(walls, {-280, kPlazaY - 40, kHingeZ}, {-deckHalf, kPlazaY + 45, kHingeZ + 20}, kTile);
    AddBox(walls, {deckHalf, kPlazaY - 40, kHingeZ}, {280, kPlazaY + 45, kHingeZ + 20}, kTile);

    // 4. The far bank, its near wall open where the deck lands.
    Pad(shape, plaza, -260, 260, kFarBankZ, kFarBankZ + 400, kPlazaY, true, true, false, kTile);
    AddBox(walls, {-280, kPlazaY - 40, kFarBankZ - 20}, {-deckHalf, kPlazaY + 45, kFarBankZ}, kTile);
    AddBox(walls, {deckHalf, kPlazaY - 40, kFarBankZ - 20}, {280, kPlazaY + 45, kFarBankZ}, kTile);

    // 5. The second squiggle and the half-pipe down to the finish.
    const float bankEnd = kFarBankZ + 400;
    const Spline squiggleB({{0, kPlazaY, bankEnd}, {-150, -200, bankEnd + 500}, {150, -250, bankEnd + 1000},
                            {-150, -300, bankEnd + 1500}, {100, -350, bankEnd + 2000}, {0, -390, bankEnd + 2400}});
    Ribbon(shape, squiggleB, 110, 45, 192, kTile);
    const float pipeStart = bankEnd + 2400;
    const Spline pipe({{0, -390, pipeStart}, {150, -420, pipeStart + 500}, {-150, -460, pipeStart + 1000},
                       {150, -500, pipeStart + 1500}, {0, -540, pipeStart + 1900}});
    HalfPipe(shape, pipe, 120, 128, kTile);
    const float finishZ = pipeStart + 1900, finishY = -540;
    FinishPad(shape, plaza, goal, arch, {-220, 220, finishZ, finishZ + 600, finishY, 160, finishZ + 340, finishZ + 560, 200},
              kTile);

    // 6. The clockwork canal: the bridge towers with their gears, more gears and towers in the haze.
    const float limitY = -1300, hazeY = limitY + 200;
    Part& towers = shape.Add("TOWERS(NOCOLLIDE)", Textured("bluebrick.png"));
    Part& gears = shape.Add("GEARS(NOCOLLIDE)(NOSHADOW)", Shaded(Colour(1.0f, 0.78f, 0.3f, 1.0f, 0.9f)));
    for (float x : {-330.0f, 330.0f}) {
        SurfaceOptions tower;
        tower.place = Xform::Translate({x, hazeY, kHingeZ - 60});
        tower.mapping = kTile;
        AddCylinder(towers, 40, kPlazaY + 260 - hazeY, 16, true, tower);
        Gear(gears, {x, kPlazaY + 200, kHingeZ - 60}, 70, 90);
    }
    const P3 farGears[] = {{-900, -200, 1200}, {1000, -100, 2200}, {-1100, 0, 3600}, {1200, -300, 4800},
                           {-1000, -400, 6000}, {900, -500, 7400}, {-1500, 100, 8200}, {1600, 200, 5600}};
    for (const P3& at : farGears) {
        SurfaceOptions tower;
        tower.place = Xform::Translate({at.x, hazeY, at.z});
        tower.mapping = kTile;
        AddCylinder(towers, 60, at.y - hazeY, 12, true, tower);
        Gear(gears, at + P3{0, 160, 0}, 150, at.x > 0 ? 70.0f : 110.0f);
    }
    Part& pillars = shape.Add("PILLARS(NOCOLLIDE)", Textured("bluebrick.png"));
    for (float t = 0.1f; t < 1.0f; t += 0.2f) Pillar(pillars, squiggleA.At(t), hazeY, kTile);
    for (float t = 0.1f; t < 1.0f; t += 0.2f) Pillar(pillars, squiggleB.At(t), hazeY, kTile);
    for (float t = 0.15f; t < 1.0f; t += 0.3f) Pillar(pillars, pipe.At(t) + P3{0, -20, 0}, hazeY, kTile);
    Pillar(pillars, {0, kPlazaY - 10, 2800}, hazeY, kTile);
    Pillar(pillars, {0, kPlazaY - 10, kFarBankZ + 200}, hazeY, kTile);
    Pillar(pillars, {0, finishY - 10, finishZ + 300}, hazeY, kTile);
    CatchPlane(limit, -3000, -1500, 3000, finishZ + 2000, limitY);

    // Named points: starts, safe spots, flags, the sign before the bridge, the hinge.
    const float face = kFrame.Heading();
    auto point = [&](std::string name, P3 p) { spec.Point(std::move(name), kFrame.Apply(p), face); };
    StartPoints(spec, kFrame, {0, 0, 0}, 70);
    SafeSpots safe(spec, kFrame);
    safe.Add({0, 0, -100});
    safe.Along(squiggleA, {0.15f, 0.35f, 0.55f, 0.75f, 0.92f}, 0.75f);
    safe.Add({0, kPlazaY, 2600});
    safe.Add({0, kPlazaY, kFarBankZ + 100});
    safe.Along(squiggleB, {0.15f, 0.35f, 0.55f, 0.75f, 0.92f}, 0.75f);
    safe.Add({0, finishY, finishZ + 120});
    point("FLAG1", {-200, 0, -200});
    point("FLAG2", {-190, finishY, finishZ + 580});
    point("SMALLFLAG1", {190, finishY, finishZ + 580});
    point("SIGN1", {180, kPlazaY, 2620});
    // The hinge: the deck's top edge at the plaza's far edge. The bridge turns about the world's z axis, so its
    // point carries no turn of its own.
    spec.Point("BRIDGE", kFrame.Apply({0, kPlazaY, kHingeZ}), 0);

    // The route: down the squiggle, across the plaza and the deck, down the rest.
    const float b = 26;
    Route route;
    route.Add({0, b, 0});
    route.Along(squiggleA, 0, 24, 24, b);
    route.Add({{0, kPlazaY + b, 2700}, {0, kPlazaY + b, 2950}, {0, kPlazaY + b, kHingeZ + 60},
               {0, kPlazaY + b, kHingeZ + 180}, {0, kPlazaY + b, kFarBankZ + 60}, {0, kPlazaY + b, kFarBankZ + 300}});
    route.Along(squiggleB, 0, 24, 24, b);
    route.Along(pipe, 1, 24, 24, b);
    route.Add({{0, finishY + b, finishZ + 150}, {0, finishY + b, finishZ + 450}});
    route.Write(spec, kFrame);

    // Its own look: a cool moon-blue key light, a warm lamp fill, a dusk-blue haze.
    ApplyLook(spec, kFrame,
              {{0.4f, -1.0f, 0.3f}, {0.85f, 0.9f, 1.0f}, {-0.5f, -0.3f, -0.6f}, {0.6f, 0.45f, 0.3f},
               {0.55f, 0.66f, 0.90f}, {0.36f, 0.40f, 0.54f}});
    spec.cellSize = 900;

    kFrame.TurnShape(shape);
    const LevelRules rules = CourseRules(kOwnNames);
    WriteWorld(sink, "levels\\level2", shape, spec, &rules);
}

const bool kRegistered = RegisterLevel("level2", {3, "levels\\level2", kOwnNames}, Build);

}  // namespace
}  // namespace forge
