// The Tower race, "levels\level4": a castle in yellow stone over a misty moat. From the start pad a walled
// ribbon rolls down to the outer bailey; crossing it opens the drawbridge ("E:OPENSESAME"), which falls over
// the moat to the inner ward, where a windmill turns beyond the wall and turrets stand at the corners. Out of
// the ward a corridor runs under two maces ("E:MACETRIGGER" sets them swinging), then a hall whose floor has
// trapdoors, then the catapult in its pit, which throws the ball over the battlement onto the keep, where the
// chomper guards the goal ("E:BITE").
//
// The course runs along the frame's +z, which the frame turns to the world's -z: the catapult throws along the
// world's -z, the drawbridge falls along the world's +x (the frame's -x) and the maces swing in the world's
// x-y plane. The machinery worlds (catapult, drawbridge, chain link, mace, windmill sails, chomper, turret)
// are written here too, each in its own local frame as its kind moves it.
#include "forge.h"
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace forge {
namespace {

const CourseFrame kFrame{180.0f, 1.0f};
const Mapping kTile{128};

struct Materials {
    meshfile::MaterialRecord floor = Textured("yelllowchecker.png");
    meshfile::MaterialRecord yard = Textured("orangechecker.bmp");
    meshfile::MaterialRecord wall = Textured("brownbrick.png");
    meshfile::MaterialRecord stone = Textured("orangebrick.png");
    meshfile::MaterialRecord under = Shaded(Colour(0.45f, 0.36f, 0.12f));
    meshfile::MaterialRecord wood = Shaded(Colour(0.62f, 0.42f, 0.2f));
    meshfile::MaterialRecord iron = Shaded(Colour(0.45f, 0.45f, 0.5f, 1.0f, 0.9f));
};

const LevelNames kOwnNames{{},
                           {"FLAG", "CATAPULT", "MACE", "DRAWBRIDGE", "WINDMILL", "TRAPDOOR", "CHOMPER", "TURRET"},
                           {"E:OPENSESAME", "E:MACETRIGGER", "E:BITE"},
                           {}};

// Heights of the course's stages.
constexpr float kBaileyY = -110, kPitY = -150, kKeepY = -150;

// A floor slab (40 deep, top at y) over the rectangle, leaving out the given holes (x0, z0, x1, z1).
struct Hole {
    float x0, z0, x1, z1;
};
void FloorWithHoles(Part& floor, float x0, float x1, float z0, float z1, float y, const std::vector<Hole>& holes)
{
    std::set<float> xs{x0, x1}, zs{z0, z1};
    for (const Hole& h : holes) {
        xs.insert(h.x0);
        xs.insert(h.x1);
        zs.insert(h.z0);
        zs.insert(h.z1);
    }
    const std::vector<float> xv(xs.begin(), xs.end()), zv(zs.begin(), zs.end());
    for (size_t i = 0; i + 1 < xv.size(); ++i)
        for (size_t j = 0; j + 1 < zv.size(); ++j) {
            const float cx = (xv[i] + xv[i + 1]) / 2, cz = (zv[j] + zv[j + 1]) / 2;
            const bool inHole = std::any_of(holes.begin(), holes.end(), [&](const Hole& h) {
                return cx > h.x0 && cx < h.x1 && cz > h.z0 && cz < h.z1;
            });
            if (!inHole) AddBox(floor, {xv[i], y - 40, zv[j]}, {xv[i + 1], y, zv[j + 1]}, kTile);
        }
}

// A round tower with a ring of merlons, from floorY up to top.
void Tower(Part& stone, P3 base, float top, float radius, float floorY)
{
    SurfaceOptions body;
    body.place = Xform::Translate({base.x, floorY, base.z});
    body.mapping = kTile;
    AddCylinder(stone, radius, top - floorY, 20, true, body);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f * 3.14159265f / 180.0f;
        const P3 c{base.x + (radius - 10) * std::cos(a), top, base.z + (radius - 10) * std::sin(a)};
        AddBox(stone, {c.x - 10, top, c.z - 10}, {c.x + 10, top + 24, c.z + 10}, kTile);
    }
}

WorldSpec SmallSpec()
{
    WorldSpec spec;
    spec.Light({0.3f, -1, 0.4f}, {1, 1, 1});
    return spec;
}

// --- the machinery worlds ---------------------------------------------------------------------------------

// The catapult: its pivot at the origin, the arm lying along +z to the bowl, which the region lines.
void CatapultWorld(ContentSink& sink, const Materials& m)
{
    Assembly shape;
    Part& arm = shape.Add("ARM", m.wood);
    AddBox(arm, {-22, -6, -30}, {22, 4, 100}, kTile);
    AddBox(arm, {-60, -6, 100}, {60, 4, 210}, kTile);
    Part& rim = shape.Add("BOWL", m.iron);
    AddBox(rim, {-70, -6, 90}, {-60, 46, 210}, {});
    AddBox(rim, {60, -6, 90}, {70, 46, 210}, {});
    AddBox(rim, {-70, -6, 90}, {70, 56, 100}, {});
    AddBox(shape.Add("E:CATAPULTBOTTOM", Colour(1, 1, 1, 0)), {-55, 4, 104}, {55, 14, 206}, {});
    SurfaceOptions axle;
    axle.place = Xform::RotateZ(90).Then(Xform::Translate({40, -2, 0}));
    AddCylinder(shape.Add("AXLE", m.iron), 10, 80, 10, true, axle);
    WriteWorld(sink, "Levels\\Level4-Catapult", shape, SmallSpec());
}

// The drawbridge lying open: the deck along +x from the hinge at the origin; chain points on the deck's far
// end and on the gate's lintel above the hinge.
void DrawbridgeWorld(ContentSink& sink, const Materials& m)
{
    Assembly shape;
    Part& deck = shape.Add("DECK", m.wood);
    AddBox(deck, {0, -16, -115}, {400, 0, 115}, kTile);
    Part& bands = shape.Add("BANDS(NOSHADOW)", m.iron);
    for (float x : {40.0f, 200.0f, 360.0f}) AddBox(bands, {x, -18, -117}, {x + 12, 1, 117}, {});
    WorldSpec spec = SmallSpec();
    spec.Point("Chain1Bridge", {385, 2, -100});
    spec.Point("Chain2Bridge", {385, 2, 100});
    spec.Point("Chain1Wall", {-20, 250, -100});
    spec.Point("Chain2Wall", {-20, 250, 100});
    WriteWorld(sink, "Levels\\Level4-Drawbridge", shape, spec);
}

void ChainLink(ContentSink& sink)
{
    Assembly shape;
    SurfaceOptions ring;
    ring.place = Xform::RotateY(90);
    AddTorus(shape.Add("LINK", Colour(1.0f, 0.85f, 0.1f, 1.0f, 0.9f)), 8, 2.5f, 10, 6, ring);
    WriteModel(sink, "Meshes\\YellowLink", shape);
}

// The mace hanging down from its pivot at the origin; "BREAKER" is where its head lands (turned 10 degrees
// toward +x when down).
void MaceWorld(ContentSink& sink, const Materials& m)
{
    Assembly shape;
    AddBox(shape.Add("SHAFT", m.wood), {-8, -160, -8}, {8, 10, 8}, kTile);
    SurfaceOptions head;
    head.place = Xform::Translate({0, -200, 0});
    head.smooth = false;
    Part& ball = shape.Add("N:MACE", m.iron);
    AddSphere(ball, {45, 45, 45}, 12, 8, head);
    for (const P3 d : {P3{1, 0, 0}, P3{-1, 0, 0}, P3{0, 0, 1}, P3{0, 0, -1}, P3{0, -1, 0}}) {
        const P3 c{d.x * 50, -200 + d.y * 50, d.z * 50};
        AddBox(ball, {c.x - 8, c.y - 8, c.z - 8}, {c.x + 8, c.y + 8, c.z + 8}, {});
    }
    WorldSpec spec = SmallSpec();
    spec.Point("BREAKER", {34.7f, -197, 0});
    WriteWorld(sink, "Levels\\Level4-Mace", shape, spec);
}

// Four sails in the y-z plane about the hub at the origin (they turn about x).
void WindmillWorld(ContentSink& sink, const Materials& m)
{
    Assembly shape;
    Part& sails = shape.Add("SAILS", Shaded(Colour(0.95f, 0.92f, 0.8f)));
    Part& spars = shape.Add("SPARS", m.wood);
    for (int i = 0; i < 4; ++i) {
        const Xform turn = Xform::RotateX(static_cast<float>(i) * 90.0f);
        AddBox(spars, {0, -6, 0}, {12, 6, 270}, {}, turn);
        AddBox(sails, {2, 8, 60}, {8, 70, 265}, {}, turn);
    }
    SurfaceOptions hub;
    hub.place = Xform::RotateZ(90).Then(Xform::Translate({30, 0, 0}));
    AddCylinder(spars, 18, 40, 12, true, hub);
    WriteWorld(sink, "Levels\\Level4-Windmill", shape, SmallSpec());
}

// One jaw of the chomper: its hinge at the origin, the teeth along -x; the board draws it twice.
void ChomperModel(ContentSink& sink)
{
    Assembly shape;
    Part& jaw = shape.Add("JAW", Shaded(Colour(0.35f, 0.7f, 0.25f)));
    AddBox(jaw, {-70, 0, -45}, {0, 28, 45}, {});
    Part& teeth = shape.Add("TEETH", Shaded(Colour(1, 1, 0.95f, 1, 0.7f)));
    for (int i = 0; i < 5; ++i) {
        const float z = -36 + static_cast<float>(i) * 18;
        AddTriangle(teeth, {-68, 0, z - 7}, {-68, 0, z + 7}, {-68, -16, z}, {});
        AddTriangle(teeth, {-68, 0, z + 7}, {-68, 0, z - 7}, {-68, -16, z}, {});
    }
    SurfaceOptions eye;
    eye.place = Xform::Translate({-30, 34, -25});
    AddSphere(shape.Add("EYE", Shaded(Colour(1, 1, 1))), {10, 10, 10}, 8, 6, eye);
    WriteModel(sink, "Meshes\\Chomper", shape);
}

// A round turret standing on the point, its base deep into the haze.
void TurretWorld(ContentSink& sink, const Materials& m)
{
    Assembly shape;
    Tower(shape.Add("TURRET", m.stone), {0, 0, 0}, 260, 70, -500);
    SurfaceOptions roof;
    roof.place = Xform::Translate({0, 284, 0});
    AddFunnel(shape.Add("ROOF", Shaded(Colour(0.75f, 0.2f, 0.15f))), 78, 4, 110, 20, roof);
    WriteWorld(sink, "Levels\\Level4-Turret", shape, SmallSpec());
}

// --- the level ---------------------------------------------------------------------------------------------

void Build(ContentSink& sink)
{
    const Materials m;
    CatapultWorld(sink, m);
    DrawbridgeWorld(sink, m);
    ChainLink(sink);
    MaceWorld(sink, m);
    WindmillWorld(sink, m);
    ChomperModel(sink);
    TurretWorld(sink, m);

    Assembly shape;
    CourseParts(shape, m.floor, m.wall, m.under);
    Part& yard = shape.Add("YARD", m.yard);
    Part& goal = shape.Add("N:GOAL", Textured("goal.png"));
    Part& arch = shape.Add("ARCH", Shaded(Colour(1.0f, 0.85f, 0.2f, 1.0f, 0.9f)));
    Part& stone = shape.Add("STONE", m.stone);
    Part& open = shape.Add("E:OPENSESAME", Colour(1, 1, 1, 0));
    Part& maceTrigger = shape.Add("E:MACETRIGGER", Colour(1, 1, 1, 0));
    Part& bite = shape.Add("E:BITE", Colour(1, 1, 1, 0));
    Part& limit = shape.Add("E:LIMIT", Colour(1, 1, 1, 0));
    Part& scenery = shape.Add("SCENERY(NOCOLLIDE)", m.stone);
    meshfile::MaterialRecord water = Shaded(Colour(0.2f, 0.45f, 0.55f, 0.85f, 0.9f));
    Part& moat = shape.Add("MOAT(NOCOLLIDE)", water);
    Part& walls = *shape.Find("WALLS");
    WorldSpec spec;

    // 1. The start pad and the approach road down to the outer bailey.
    StartPad(shape, yard, 860, 1340, -240, 160, 0, kTile);
    const Spline approach({{1100, 0, 160}, {1140, -30, 700}, {1070, -75, 1200}, {1100, kBaileyY, 1600}});
    Ribbon(shape, approach, 120, 45, 96, kTile);

    // 2. The outer bailey: walled except for the gate on its left, where the drawbridge stands.
    Pad(shape, yard, 800, 1400, 1600, 2200, kBaileyY, false, true, true, kTile);
    AddBox(walls, {780, kBaileyY - 40, 1600}, {800, kBaileyY + 45, 1790}, kTile);
    AddBox(walls, {780, kBaileyY - 40, 2010}, {800, kBaileyY + 45, 2200}, kTile);
    AddBox(open, {800, kBaileyY, 1600}, {1400, kBaileyY + 80, 1700}, {});
    Tower(stone, {790, 0, 1730}, kBaileyY + 320, 50, -700);
    Tower(stone, {790, 0, 2070}, kBaileyY + 320, 50, -700);
    AddBox(stone, {800, kBaileyY + 215, 1730}, {840, kBaileyY + 280, 2070}, kTile);

    // 3. The moat below the drawbridge, and the inner ward beyond it.
    AddBox(moat, {380, -420, 1300}, {820, -410, 2500}, kTile);
    Pad(shape, yard, -400, 400, 1500, 2300, kBaileyY, true, false, false, kTile);
    AddBox(walls, {400, kBaileyY - 40, 1500}, {420, kBaileyY + 45, 1790}, kTile);
    AddBox(walls, {400, kBaileyY - 40, 2010}, {420, kBaileyY + 45, 2300}, kTile);
    AddBox(walls, {-420, kBaileyY - 40, 1480}, {420, kBaileyY + 60, 1500}, kTile);
    AddBox(walls, {-420, kBaileyY - 40, 2300}, {-150, kBaileyY + 60, 2320}, kTile);
    AddBox(walls, {150, kBaileyY - 40, 2300}, {420, kBaileyY + 60, 2320}, kTile);
    // The windmill's tower beyond the ward's far wall (its sails turn over the battlements).
    Tower(stone, {-640, 0, 1900}, kBaileyY + 340, 80, -700);

    // 4. The mace corridor, its gantries and the trigger at its mouth.
    Pad(shape, *shape.Find("FLOOR"), -150, 150, 2320, 3100, kBaileyY,
        true, true, false, kTile);
    AddBox(maceTrigger, {-150, kBaileyY, 2320}, {150, kBaileyY + 80, 2400}, {});
    const float pivotY = kBaileyY + 242;
    for (float z : {2600.0f, 2850.0f}) {
        AddBox(stone, {-190, kBaileyY - 40, z + 14}, {-150, pivotY + 30, z + 44}, kTile);
        AddBox(stone, {150, kBaileyY - 40, z + 14}, {190, pivotY + 30, z + 44}, kTile);
        AddBox(stone, {-190, pivotY + 10, z + 14}, {190, pivotY + 30, z + 44}, kTile);
    }

    // 5. The trapdoor hall: holes in the floor under the doors, walls either side.
    const P3 doors[] = {{50, kBaileyY, 3250}, {-60, kBaileyY, 3450}, {50, kBaileyY, 3620}};
    std::vector<Hole> holes;
    for (const P3& d : doors) holes.push_back({d.x - 50, d.z - 47.5f, d.x + 50, d.z + 47.5f});
    FloorWithHoles(*shape.Find("FLOOR"), -150, 150, 3100, 3760, kBaileyY, holes);
    AddBox(walls, {-170, kBaileyY - 40, 3100}, {-150, kBaileyY + 45, 3760}, kTile);
    AddBox(walls, {150, kBaileyY - 40, 3100}, {170, kBaileyY + 45, 3760}, kTile);

    // 6. The catapult pit: a short ramp down into the bowl, the battlement beyond it.
    const float pivotZ = 4000;
    AddRamp(yard, -150, 150, 3760, 3790, kBaileyY, kPitY + 10, kPitY - 40, kTile);
    AddBox(yard, {-150, kPitY - 40, 3790}, {150, kPitY - 20, 4080}, kTile);
    AddBox(walls, {-170, kPitY - 40, 3760}, {-150, kBaileyY + 60, 4080}, kTile);
    AddBox(walls, {150, kPitY - 40, 3760}, {170, kBaileyY + 60, 4080}, kTile);
    AddBox(stone, {-170, kPitY - 40, 4080}, {170, kPitY + 70, 4110}, kTile);
    for (float x = -160; x < 170; x += 60) AddBox(stone, {x, kPitY + 70, 4080}, {x + 30, kPitY + 95, 4110}, kTile);

    // 7. The keep: a broad walled top to land on, the chomper beside the goal.
    FinishPad(shape, yard, goal, arch, {-300, 300, 4110, 5300, kKeepY, 200, 5000, 5220, 220}, kTile);
    AddBox(bite, {-300, kKeepY, 4700}, {300, kKeepY + 80, 4780}, {});

    // 8. Scenery: a curtain wall round the castle, hills beyond; catch planes below everything.
    for (const P3& t : {P3{-700, 0, 1000}, P3{1700, 0, 1000}, P3{-700, 0, 3400}, P3{1700, 0, 3400},
                        P3{-500, 0, 5600}, P3{500, 0, 5600}})
        Tower(scenery, t, 180, 90, -900);
    AddBox(scenery, {-700, -900, 5620}, {500, 60, 5660}, kTile);
    AddBox(scenery, {-1740, -900, 1000}, {-1700, 40, 3400}, kTile);
    const float limitY = -1200;
    CatchPlane(limit, -2500, -800, 2600, 6500, limitY);
    Part& pillars = shape.Add("PILLARS(NOCOLLIDE)", m.wall);
    for (float t = 0.15f; t < 1.0f; t += 0.3f) Pillar(pillars, approach.At(t), limitY + 200, kTile);

    // Named points.
    const float face = kFrame.Heading();
    auto point = [&](std::string name, P3 p) { spec.Point(std::move(name), kFrame.Apply(p), face); };
    StartPoints(spec, kFrame, {1100, 0, 0}, 70);
    SafeSpots safe(spec, kFrame);
    safe.Add({1100, 0, -100});
    safe.Along(approach, {0.25f, 0.5f, 0.75f}, 1);
    safe.Add({1100, kBaileyY, 1800});
    safe.Add({1000, kBaileyY, 2000});
    safe.Add({0, kBaileyY, 1900});
    safe.Add({0, kBaileyY, 2250});
    safe.Add({-100, kBaileyY, 2450});
    safe.Add({90, kBaileyY, 2750});
    safe.Add({0, kBaileyY, 3120});
    safe.Add({-90, kBaileyY, 3300});
    safe.Add({70, kBaileyY, 3500});
    safe.Add({0, kKeepY, 4250});
    safe.Add({0, kKeepY, 4600});
    point("DRAWBRIDGE", {800, kBaileyY, 1900});
    point("WINDMILL", {-560, kBaileyY + 340, 1900});
    point("MACE1", {80, pivotY, 2600});
    point("MACE2", {-45, pivotY, 2850});
    for (size_t i = 0; i < 3; ++i) point("TRAPDOOR" + std::to_string(i + 1), doors[i]);
    point("CATAPULT", {0, kPitY, pivotZ});
    point("CHOMPER", {-200, kKeepY + 60, 4950});
    const P3 turrets[] = {{1400, kBaileyY, 1600}, {1400, kBaileyY, 2200}, {-400, kBaileyY, 1500},
                          {400, kBaileyY, 1500},  {-400, kBaileyY, 2300}, {-300, kKeepY, 5300},
                          {300, kKeepY, 5300}};
    for (size_t i = 0; i < std::size(turrets); ++i) {
        point("TURRET" + std::to_string(i + 1), turrets[i]);
        point("FLAG" + std::to_string(i + 1), turrets[i] + P3{0, 400, 0});
    }

    // The route for the autopilot and the camera path over it.
    Route route;
    route.Add({1100, 26, 0});
    route.Along(approach, 0, 16, 16, 26);
    route.Add({{1100, kBaileyY + 26, 1750},
               {1000, kBaileyY + 26, 1880},
               {820, kBaileyY + 26, 1900},
               {600, kBaileyY + 26, 1900},
               {380, kBaileyY + 26, 1900},
               {150, kBaileyY + 26, 1980},
               {0, kBaileyY + 26, 2150},
               {-60, kBaileyY + 26, 2330},
               {-100, kBaileyY + 26, 2480},
               {-100, kBaileyY + 26, 2680},
               {0, kBaileyY + 26, 2740},
               {90, kBaileyY + 26, 2800},
               {90, kBaileyY + 26, 2950},
               {0, kBaileyY + 26, 3100},
               {-90, kBaileyY + 26, 3200},
               {-90, kBaileyY + 26, 3320},
               {70, kBaileyY + 26, 3420},
               {70, kBaileyY + 26, 3500},
               {-90, kBaileyY + 26, 3600},
               {-90, kBaileyY + 26, 3680},
               {0, kBaileyY + 26, 3740},
               {0, kPitY + 36, 4140},
               {0, kKeepY + 26, 4400},
               {0, kKeepY + 26, 4800},
               {0, kKeepY + 26, 5100}});
    route.Write(spec, kFrame);

    // Its own look: a bright noon sun, a warm fill, a golden haze.
    ApplyLook(spec, kFrame,
              {{0.3f, -1.0f, 0.35f}, {1.0f, 0.95f, 0.82f}, {-0.5f, -0.4f, -0.6f}, {0.45f, 0.4f, 0.3f},
               {0.86f, 0.8f, 0.58f}, {0.5f, 0.45f, 0.32f}});
    spec.cellSize = 900;

    kFrame.TurnShape(shape);
    const LevelRules rules = CourseRules(kOwnNames);
    WriteWorld(sink, "levels\\level4", shape, spec, &rules);
}

const bool kRegistered = RegisterLevel("level4", {5, "levels\\level4", kOwnNames}, Build);

}  // namespace
}  // namespace forge
