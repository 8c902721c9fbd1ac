// The Expert race, "levels\level5": the hamster arena of the Fight Club, red and iron under a dark sky. From
// the start pad a walled ribbon drops to the hammer yard, where a giant mallet rises out of the floor and
// chases any ball that takes the straight lane on its side; the safe lane runs along the far wall. A walled
// causeway then passes three fans that blow the ball against its wall, to a gap crossed by two narrow bridges
// that a saw blade cuts across behind the ball; then a kicker jump, scored by three judges who rise beside
// the landing, and the finish pad with the bell by the goal. Catch regions lie well below.
//
// Around it: iron pylons and floodlight towers at depth, and red banner poles beside the course.
//
// Also written here: "levels\level5-bonk" (the hammer, its head's "IMPACT" point), "Levels\Level5-Bridge"
// (one bridge span) and "meshes\hammyjudge" (a judge holding a blank score card).
#include "forge.h"
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include <cmath>
#include <string>

namespace forge {
namespace {

const CourseFrame kFrame{0.0f, 1.0f};
const Mapping kTile{100};

const LevelNames kOwnNames{
    {"BONK", "HAMMERAREA1", "HAMMERAREA2", "HAMMERAREA3", "HAMMERAREA4", "HAMMERSAFESMACK", "SAWBLADE2",
     "SAW2-BREAK", "JUDGE1", "JUDGE2", "JUDGE3", "BELL"},
    {"FLAG", "FAN", "BRIDGE"},
    {"E:CALLHAMMER", "E:HAMMERCHASE", "E:ALERTSAW2", "E:ACTIVATESAW2", "E:ALERTJUDGES", "E:SCORE8", "E:JUMP",
     "E:BELL"},
    {}};

void Hammer(ContentSink& sink)
{
    Assembly shape;
    Part& handle = shape.Add("HANDLE", Shaded(Colour(0.55f, 0.35f, 0.2f, 1.0f, 0.3f)));
    Part& head = shape.Add("HEAD", Shaded(Colour(0.55f, 0.56f, 0.6f, 1.0f, 0.9f)));
    Part& band = shape.Add("BANDS", Shaded(Colour(0.9f, 0.15f, 0.1f, 1.0f, 0.6f)));
    // Lying as it is when struck: the handle runs from its foot at the origin along -z, the head across it.
    AddBox(handle, {-14, 40, -200}, {14, 68, 0}, {});
    SurfaceOptions body;
    body.place = Xform::RotateZ(90).Then(Xform::Translate({-80, 55, -235}));
    AddCylinder(head, 60, 160, 20, true, body);
    for (float x : {-70.0f, 70.0f}) {
        SurfaceOptions ring;
        ring.place = Xform::RotateZ(90).Then(Xform::Translate({x, 55, -235}));
        AddTorus(band, 60, 5, 20, 4, ring);
    }
    WorldSpec spec;
    spec.Point("IMPACT", {0, 0, -235});
    WriteWorld(sink, "levels\\level5-bonk", shape, spec);
}

void Bridge(ContentSink& sink)
{
    Assembly shape;
    Part& deck = shape.Add("DECK", Textured("redchecker.bmp"));
    Part& rails = shape.Add("RAILS(NOCOLLIDE)", Shaded(Colour(0.3f, 0.3f, 0.33f, 1.0f, 0.8f)));
    AddBox(deck, {-90, -24, -300}, {90, 0, 300}, kTile);
    for (float x : {-86.0f, 86.0f}) AddBox(rails, {x - 3, -30, -300}, {x + 3, -20, 300}, {});
    WriteWorld(sink, "Levels\\Level5-Bridge", shape, WorldSpec{});
}

void JudgeModel(ContentSink& sink)
{
    Assembly shape;
    Part& fur = shape.Add("FUR", Shaded(Colour(0.92f, 0.65f, 0.35f)));
    Part& belly = shape.Add("BELLY", Shaded(Colour(1.0f, 0.92f, 0.8f)));
    Part& dark = shape.Add("EYES", Shaded(Colour(0.05f, 0.05f, 0.05f, 1.0f, 1.0f)));
    Part& card = shape.Add("CARD", Shaded(Colour(0.95f, 0.95f, 0.95f)));
    Part& robe = shape.Add("ROBE", Shaded(Colour(0.1f, 0.1f, 0.12f, 1.0f, 0.3f)));
    SurfaceOptions o;
    o.place = Xform::Translate({0, 16, 0});
    AddSphere(robe, {15, 17, 13}, 12, 8, o);
    o.place = Xform::Translate({0, 38, 0});
    AddSphere(fur, {12, 11, 11}, 12, 8, o);
    o.place = Xform::Translate({0, 35, 8});
    AddSphere(belly, {6, 5, 5}, 8, 6, o);
    for (float x : {-8.0f, 8.0f}) {
        o.place = Xform::Translate({x, 48, 0});
        AddSphere(fur, {4, 5, 2}, 8, 6, o);
        o.place = Xform::Translate({x * 0.5f, 41, 10});
        AddSphere(dark, {1.6f, 1.6f, 1.6f}, 6, 4, o);
    }
    // The score card on its stick, held up beside the head.
    AddBox(robe, {16, 20, -1}, {18, 52, 1}, {});
    AddBox(card, {6, 50, -1}, {28, 66, 1}, {});
    WriteModel(sink, "Meshes\\hammyjudge", shape);
}

// A floodlight tower: a lattice-like square column with a lamp box at its top.
void Tower(Part& iron, Part& lamp, P3 base, float height)
{
    for (float dx : {-30.0f, 30.0f})
        for (float dz : {-30.0f, 30.0f}) AddBox(iron, base + P3{dx - 5, 0, dz - 5}, base + P3{dx + 5, height, dz + 5}, {});
    for (float h = 150; h < height; h += 200) AddBox(iron, base + P3{-36, h, -36}, base + P3{36, h + 10, 36}, {});
    AddBox(lamp, base + P3{-60, height, -20}, base + P3{60, height + 60, 20}, {});
}

void Build(ContentSink& sink)
{
    Hammer(sink);
    Bridge(sink);
    JudgeModel(sink);

    Assembly shape;
    const meshfile::MaterialRecord floor = Textured("redchecker.bmp");
    CourseParts(shape, floor, Textured("redbrick.png"), Shaded(Colour(0.25f, 0.12f, 0.12f)));
    Part& yard = shape.Add("YARD", Textured("blackchecker.png"));
    Part& goal = shape.Add("N:GOAL", Textured("goal.png"));
    Part& arch = shape.Add("ARCH", Shaded(Colour(0.9f, 0.2f, 0.15f, 1.0f, 0.9f)));
    Part& limit = shape.Add("E:LIMIT", Colour(1, 1, 1, 0));
    auto region = [&](const char* name, P3 a, P3 b) { AddBox(shape.Add(name, Colour(1, 1, 1, 0)), a, b, {}); };
    meshfile::MaterialRecord lampGlow = Shaded(Colour(1.0f, 0.95f, 0.7f));
    lampGlow.emissive = {0.9f, 0.85f, 0.6f, 1};
    Part& iron = shape.Add("IRON(NOCOLLIDE)", Shaded(Colour(0.28f, 0.28f, 0.32f, 1.0f, 0.6f)));
    Part& lamps = shape.Add("LAMPS(NOCOLLIDE)", lampGlow);
    Part& banner = shape.Add("BANNERS(NOCOLLIDE)", Shaded(Colour(0.85f, 0.1f, 0.1f)));
    Part& posts = shape.Add("POSTS", Shaded(Colour(0.9f, 0.75f, 0.2f, 1.0f, 0.8f)));
    WorldSpec spec;
    auto point = [&](std::string name, P3 p) { spec.Point(std::move(name), kFrame.Apply(p), kFrame.Heading()); };

    // 1. Start pad and the drop to the hammer yard.
    StartPad(shape, yard, -240, 240, -240, 160, 0, kTile);
    const Spline ribbonA({{0, 0, 160}, {0, -50, 800}, {-120, -140, 1400}, {-300, -200, 1800}});
    Ribbon(shape, ribbonA, 130, 45, 64, kTile);

    // 2. The hammer yard: the hammer stands on the right; its zone is the yard's right half (the straight
    // lane), the safe lane runs along the left wall around three posts.
    const float yardY = -200;
    Pad(shape, yard, -600, 600, 1800, 2600, yardY, true, true, false, kTile);
    region("E:CALLHAMMER", {-600, yardY, 1800}, {600, yardY + 60, 1850});
    region("E:HAMMERCHASE", {-600, yardY, 1950}, {600, yardY + 60, 2000});
    point("BONK", {480, yardY, 2200});
    point("HAMMERAREA1", {0, yardY, 1800});
    point("HAMMERAREA2", {600, yardY, 1800});
    point("HAMMERAREA3", {0, yardY, 2600});
    point("HAMMERAREA4", {600, yardY, 2600});
    point("HAMMERSAFESMACK", {300, yardY, 2300});
    for (float z : {2050.0f, 2250.0f, 2450.0f}) {
        SurfaceOptions p;
        p.place = Xform::Translate({-40, yardY, z});
        AddCylinder(posts, 22, 70, 12, true, p);
    }

    // 3. The fan causeway: walled, fans on its right blowing across it.
    const Spline ribbonB({{-300, yardY, 2600}, {-300, -240, 3200}, {0, -290, 3800}, {0, -320, 4200}});
    Ribbon(shape, ribbonB, 150, 60, 64, kTile);
    const char* fanNames[] = {"FANUP1", "FANSLOW2", "FANSUPER3"};
    const float fanAt[] = {0.25f, 0.55f, 0.8f};
    for (int k = 0; k < 3; ++k) {
        const P3 c = ribbonB.At(fanAt[k]);
        // Turned half round from the course heading: a fan blows along its own -x, across the causeway.
        spec.Point(fanNames[k], kFrame.Apply({c.x + 215, c.y, c.z}), kFrame.Heading() + 180);
        AddBox(yard, {c.x + 170, c.y - 40, c.z - 80}, {c.x + 280, c.y, c.z + 80}, kTile);
    }

    // 4. The bridges: two narrow spans over a gap; saw 2 waits off to the left, wakes as a ball arrives and,
    // once the ball is over, cuts across the spans and cracks one of them.
    const float bridgeY = -320;
    Pad(shape, yard, -300, 300, 4200, 4500, bridgeY, true, true, false, kTile);
    region("E:ALERTSAW2", {-300, bridgeY, 4200}, {300, bridgeY + 60, 4250});
    point("BRIDGE2A", {-110, bridgeY, 4800});
    point("BRIDGE2B-NEG", {110, bridgeY, 4800});
    point("SAWBLADE2", {-800, bridgeY + 20, 4800});
    point("SAW2-BREAK", {-110, bridgeY, 4800});
    Pad(shape, yard, -300, 300, 5100, 5700, bridgeY, true, true, false, kTile);
    region("E:ACTIVATESAW2", {-300, bridgeY, 5150}, {300, bridgeY + 60, 5200});
    region("E:ALERTJUDGES", {-300, bridgeY, 5250}, {300, bridgeY + 60, 5300});

    // 5. The judged jump: a kicker at the end of the pad, a gap, a landing watched by three judges.
    const float lipY = -285, landY = -400;
    AddRamp(yard, -150, 150, 5500, 5700, bridgeY, lipY, bridgeY - 40, kTile);
    region("E:JUMP", {-150, lipY - 30, 5620}, {150, lipY + 40, 5700});
    Pad(shape, yard, -300, 300, 5850, 6500, landY, true, false, false, kTile);
    region("E:SCORE8", {-300, landY, 5850}, {300, landY + 60, 6100});
    for (int k = 0; k < 3; ++k) {
        const float z = 5950 + 150 * static_cast<float>(k);
        AddBox(yard, {320, landY - 40, z - 60}, {440, landY + 10, z + 60}, kTile);
        point("JUDGE" + std::to_string(k + 1), {380, landY + 10, z});
    }

    // 6. The finish, the bell hanging over the way in.
    const float finishY = landY;
    FinishPad(shape, yard, goal, arch, {-240, 240, 6500, 7100, finishY, 110, 6840, 7060, 200}, kTile);
    region("E:BELL", {-240, finishY, 6700}, {240, finishY + 80, 6760});
    for (float side : {-1.0f, 1.0f}) AddBox(posts, {side * 200 - 8, finishY, 6722}, {side * 200 + 8, finishY + 260, 6738}, {});
    AddBox(posts, {-208, finishY + 260, 6722}, {208, finishY + 272, 6738}, {});
    point("BELL", {0, finishY + 258, 6730});

    // 7. Catch regions, pillars, and scenery at depth.
    const float limitY = -1300;
    CatchPlane(limit, -2000, -1000, 2000, 8000, limitY);
    Part& pillars = shape.Add("PILLARS(NOCOLLIDE)", Textured("redbrick.png"));
    for (float t = 0.15f; t < 1.0f; t += 0.3f) Pillar(pillars, ribbonA.At(t), limitY + 200, kTile);
    for (float t = 0.15f; t < 1.0f; t += 0.3f) Pillar(pillars, ribbonB.At(t), limitY + 200, kTile);
    Pillar(pillars, {0, yardY - 10, 2200}, limitY + 200, kTile);
    Pillar(pillars, {0, bridgeY - 10, 4350}, limitY + 200, kTile);
    Pillar(pillars, {0, bridgeY - 10, 5400}, limitY + 200, kTile);
    Pillar(pillars, {0, finishY - 10, 6200}, limitY + 200, kTile);
    const P3 towers[] = {{1200, -1100, 1000}, {-1400, -1100, 2200}, {1500, -1100, 3600}, {-1300, -1100, 4700},
                         {1300, -1100, 6000}, {-1500, -1100, 7000}, {2600, -1100, 4000}, {-2700, -1100, 5200}};
    for (const P3& t : towers) Tower(iron, lamps, t, 1500);
    for (float z = 400; z < 7000; z += 700) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * 700;
            AddBox(iron, {x - 6, -900, z - 6}, {x + 6, 200, z + 6}, {});
            AddBox(banner, {x - 2, 0, z + 6}, {x + 2, 180, z + 100}, {});
        }
    }

    // Named points: starts, safe spots, flags.
    StartPoints(spec, kFrame, {0, 0, 0}, 70);
    SafeSpots safe(spec, kFrame);
    safe.Add({0, 0, -100});
    safe.Along(ribbonA, {0.3f, 0.6f, 0.9f}, 1);
    safe.Add({-400, yardY, 1900});
    safe.Add({-400, yardY, 2500});
    safe.Along(ribbonB, {0.2f, 0.5f, 0.8f}, 1);
    safe.Add({0, bridgeY, 4300});
    safe.Add({0, bridgeY, 5300});
    safe.Add({0, landY, 6300});
    safe.Add({0, finishY, 6600});
    point("FLAG1", {-200, 130, 130});
    SurfaceOptions pole;
    pole.place = Xform::Translate({-200, 0, 130});
    AddCylinder(posts, 5, 210, 8, true, pole);

    Route route;
    route.Add({0, 26, 0});
    route.Along(ribbonA, 0, 16, 16, 26);
    route.Add({{-400, yardY + 26, 1900}, {-400, yardY + 26, 2200}, {-380, yardY + 26, 2500}});
    route.Along(ribbonB, 0, 16, 16, 26);
    route.Add({{0, bridgeY + 26, 4350},
               {-110, bridgeY + 26, 4520},
               {-110, bridgeY + 26, 5080},
               {0, bridgeY + 26, 5300},
               {0, bridgeY + 26, 5520},
               {0, lipY + 26, 5700},
               {0, lipY + 60, 5760},
               {0, landY + 40, 5880},
               {0, landY + 26, 6100},
               {0, landY + 26, 6500},
               {0, finishY + 26, 6900}});
    route.Write(spec, kFrame);

    ApplyLook(spec, kFrame,
              {{0.3f, -1.0f, 0.4f}, {1.05f, 0.9f, 0.8f}, {-0.6f, -0.4f, -0.5f}, {0.5f, 0.25f, 0.25f},
               {0.3f, 0.1f, 0.12f}, {0.35f, 0.22f, 0.22f}});
    spec.cellSize = 900;

    kFrame.TurnShape(shape);
    const LevelRules rules = CourseRules(kOwnNames);
    WriteWorld(sink, "levels\\level5", shape, spec, &rules);
}

const bool kRegistered = RegisterLevel("level5", {8, "levels\\level5", kOwnNames}, Build);

}  // namespace
}  // namespace forge
