// The Beginner race, "levels\levelcascade": terraces of amber stone stepping
// down a gorge of waterfalls at sunset. The course teaches bumpers and the
// first open edges: from the start pad a walled ribbon bends down to the
// first court, where three bumpers stand in the way and the right-hand edge
// is open; a walled ramp cascades down beside a waterfall to a narrow open
// plank that crosses diagonally to the second court (three more bumpers, the
// left edge open); a long banked ribbon swings right and left down the
// gorge to the gate, two bumpers either side of the way, and the finish pad
// with the goal under an arch. Catch regions ("E:LIMIT") lie far below.
//
// Every bumper is its own part "N:BUMPER1" ... "N:BUMPER8": the board kicks a
// ball that touches one and lights the bumper of that number. The course is
// laid out in its own frame (forward +z) and turned so that it runs away from
// the race camera. Its times are its row of race_data.cpp.
#include "forge.h"
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include <string>

namespace forge {
namespace {

const CourseFrame kFrame{-45.0f, 2.0f};
const Mapping kTile{100};  // 200 units per tile once stretched

struct Materials {
    meshfile::MaterialRecord floor = Textured("orangechecker.bmp");
    meshfile::MaterialRecord court = Textured("yelllowchecker.png");
    meshfile::MaterialRecord wall = Textured("orangebrick.png");
    meshfile::MaterialRecord under = Shaded(Colour(0.55f, 0.32f, 0.16f));
    meshfile::MaterialRecord rock = Shaded(Colour(0.62f, 0.40f, 0.24f));
    meshfile::MaterialRecord water = Shaded(Colour(0.55f, 0.80f, 1.0f, 0.55f, 0.8f));
    meshfile::MaterialRecord foam = Shaded(Colour(1.0f, 1.0f, 1.0f, 0.6f, 0.2f));
    meshfile::MaterialRecord bumperBase = Shaded(Colour(0.35f, 0.18f, 0.10f, 1.0f, 0.4f));
};

constexpr int kBumpers = 8;
// The bumpers in the course frame, on the floor they stand on: three on the first court, three on the second,
// two at the gate.
const P3 kBumperAt[kBumpers] = {{470, -180, 2380}, {300, -180, 2640}, {640, -180, 2640},
                                {0, -350, 4320},   {-160, -350, 4520}, {230, -350, 4700},
                                {-135, -790, 8380}, {135, -790, 8380}};
constexpr float kBumperRadius = 26;  // 52 once stretched: twice the ball
constexpr float kBumperHeight = 55;

LevelNames OwnNames()
{
    LevelNames names{{}, {"FLAG", "SIGN"}, {}, {}};
    for (int i = 1; i <= kBumpers; ++i) names.objects.push_back("N:BUMPER" + std::to_string(i));
    return names;
}

// A ribbon without walls: the floor, its two edges and the underside (the ball can roll off either side).
void OpenRibbon(Assembly& shape, const Spline& path, float half, int samples, const Mapping& tile)
{
    Part& floor = *shape.Find("FLOOR");
    Part& under = *shape.Find("UNDERSIDE");
    const float depth = -30;
    ExtrudeOptions options;
    options.samples = samples;
    options.mapping = tile;
    Extrude(path,
            {{&floor, {{-half, 0}, {half, 0}}},
             {&under, {{half, 0}, {half, depth}}},
             {&under, {{half, depth}, {-half, depth}}},
             {&under, {{-half, depth}, {-half, 0}}}},
            options);
}

// A bumper: a drum on a low dark collar, with a rounded cap, all of its region.
void Bumper(Assembly& shape, const Materials& m, int number, P3 at)
{
    meshfile::MaterialRecord drum = Shaded(Colour(1.0f, 0.42f, 0.08f, 1.0f, 0.9f));
    drum.emissive = {0.25f, 0.08f, 0.0f, 1};
    Part& bumper = shape.Add("N:BUMPER" + std::to_string(number), drum);
    SurfaceOptions place;
    place.place = Xform::Translate(at + P3{0, 8, 0});
    AddCylinder(bumper, kBumperRadius, kBumperHeight - 8, 20, false, place);
    SurfaceOptions cap;
    cap.place = Xform::Scale(1, 0.35f, 1).Then(Xform::Translate(at + P3{0, kBumperHeight, 0}));
    AddHemisphere(bumper, kBumperRadius, 20, 4, cap);
    Part* base = shape.Find("BUMPERBASE");
    if (base == nullptr) base = &shape.Add("BUMPERBASE", m.bumperBase);
    SurfaceOptions collar;
    collar.place = Xform::Translate(at);
    AddCylinder(*base, kBumperRadius + 5, 8, 20, true, collar);
}

// A waterfall pouring from an open edge into the haze: a sheet facing both ways, foam where it leaves the edge.
void Waterfall(Part& water, Part& foam, P3 a, P3 b, float bottom)
{
    const P3 down{0, bottom - a.y, 0};
    const P3 out = Normalised(Cross(b - a, P3{0, 1, 0})) * 40.0f;
    AddQuad(water, a, b, b + down + out, a + down + out, {0, 1, 4});
    AddQuad(water, a, a + down + out, b + down + out, b, {0, 1, 4});
    const P3 lip{0, -12, 0};
    AddQuad(foam, a, b, b + lip + out * 0.3f, a + lip + out * 0.3f, {});
    AddQuad(foam, a, a + lip + out * 0.3f, b + lip + out * 0.3f, b, {});
}

void Build(ContentSink& sink)
{
    const Materials m;
    Assembly shape;
    CourseParts(shape, m.floor, m.wall, m.under);
    Part& court = shape.Add("COURT", m.court);
    Part& goal = shape.Add("N:GOAL", Textured("goal.png"));
    Part& limit = shape.Add("E:LIMIT", Colour(1, 1, 1, 0));
    Part& arch = shape.Add("ARCH", Shaded(Colour(1.0f, 0.62f, 0.2f, 1.0f, 0.9f)));
    Part& walls = *shape.Find("WALLS");
    WorldSpec spec;

    // 1. The start pad.
    StartPad(shape, court, -240, 240, -240, 160, 0, kTile);

    // 2. The first ribbon, bending right and down to the first court.
    const Spline ribbonA({{0, 0, 160}, {0, -20, 600}, {120, -60, 1050}, {350, -110, 1450}, {420, -150, 1800},
                          {400, -180, 2100}});
    Ribbon(shape, ribbonA, 110, 45, 96, kTile);

    // 3. The first court: walled on the left, open on the right; bumpers 1 - 3.
    const float court1Y = -180;
    Pad(shape, court, 150, 750, 2100, 2900, court1Y, true, false, false, kTile);
    AddBox(walls, {130, court1Y - 40, 2080}, {270, court1Y + 45, 2100}, kTile);
    AddBox(walls, {530, court1Y - 40, 2080}, {750, court1Y + 45, 2100}, kTile);
    AddBox(walls, {130, court1Y - 40, 2900}, {330, court1Y + 45, 2920}, kTile);
    AddBox(walls, {570, court1Y - 40, 2900}, {750, court1Y + 45, 2920}, kTile);

    // 4. The cascade: a walled ramp down to the plank.
    const float rampY = -300;
    AddRamp(court, 330, 570, 2900, 3300, court1Y, rampY, rampY - 40, kTile);
    AddBox(walls, {310, rampY - 40, 2920}, {330, court1Y + 45, 3300}, kTile);
    AddBox(walls, {570, rampY - 40, 2920}, {590, court1Y + 45, 3300}, kTile);
    Pad(shape, court, 330, 570, 3300, 3420, rampY, true, true, false, kTile);

    // 5. The plank: open on both sides, crossing to the second court.
    const Spline plank({{450, rampY, 3420}, {380, -315, 3600}, {200, -335, 3820}, {40, -348, 3980},
                        {0, -350, 4060}});
    OpenRibbon(shape, plank, 45, 48, kTile);

    // 6. The second court: walled on the right, open on the left; bumpers 4 - 6.
    const float court2Y = -350;
    Pad(shape, court, -350, 350, 4050, 4900, court2Y, false, true, false, kTile);
    AddBox(walls, {-350, court2Y - 40, 4900}, {-140, court2Y + 45, 4920}, kTile);
    AddBox(walls, {140, court2Y - 40, 4900}, {370, court2Y + 45, 4920}, kTile);

    // 7. The gorge: a long banked ribbon swinging left and right down to the gate.
    const Spline ribbonB({{0, court2Y, 4900}, {-60, -390, 5250}, {-400, -460, 5650}, {-600, -530, 6100},
                          {-480, -600, 6550}, {-60, -650, 6950}, {350, -700, 7400}, {300, -750, 7800},
                          {0, -790, 8100}});
    Ribbon(shape, ribbonB, 120, 50, 160, kTile);

    // 8. The gate: a court open on both sides with bumpers 7 and 8 either side of the way; then the finish.
    const float gateY = -790;
    Pad(shape, court, -320, 320, 8100, 8700, gateY, false, false, false, kTile);
    AddBox(walls, {-320, gateY - 40, 8080}, {-140, gateY + 45, 8100}, kTile);
    AddBox(walls, {140, gateY - 40, 8080}, {320, gateY + 45, 8100}, kTile);
    FinishPad(shape, court, goal, arch, {-220, 220, 8700, 9300, gateY, 160, 9040, 9260, 200}, kTile);

    for (int i = 0; i < kBumpers; ++i) Bumper(shape, m, i + 1, kBumperAt[i]);

    // 9. The gorge around the course: waterfalls off the open edges and the cascade, rocks and cliffs at depth.
    const float limitY = -1500, hazeY = limitY + 200;
    Part& water = shape.Add("T:WATERFALL(NOCOLLIDE)(NOSHADOW)", m.water);
    Part& foam = shape.Add("T:FOAM(NOCOLLIDE)(NOSHADOW)", m.foam);
    Waterfall(water, foam, {750, court1Y, 2200}, {750, court1Y, 2800}, hazeY);
    Waterfall(water, foam, {-350, court2Y, 4800}, {-350, court2Y, 4150}, hazeY);
    Waterfall(water, foam, {590, court1Y + 45, 3300}, {590, court1Y + 45, 2950}, hazeY);
    Waterfall(water, foam, {-1300, 200, 3200}, {-1300, 200, 2400}, hazeY);
    Waterfall(water, foam, {1500, 100, 5600}, {1500, 100, 6400}, hazeY);
    Part& rocks = shape.Add("ROCKS(NOCOLLIDE)", m.rock);
    const P3 rockAt[] = {{-900, -500, 1200}, {1100, -600, 1800}, {-1500, 0, 2800}, {1300, -700, 3600},
                         {-1200, -800, 4700}, {900, -500, 5200}, {1600, -200, 6000}, {-1500, -600, 6900},
                         {900, -900, 8800}, {-900, -1000, 9500}, {-2300, 400, 4200}, {2400, 300, 7400}, {-1900, -300, 8200}};
    for (const P3& at : rockAt) {
        SurfaceOptions place;
        place.place = Xform::Translate(at);
        place.smooth = false;
        const float r = 180 + 40 * static_cast<float>(static_cast<int>(at.x * 7 + at.z) % 5);
        AddSphere(rocks, {r, r * 1.6f, r * 0.9f}, 7, 4, place);
    }
    Part& pillars = shape.Add("PILLARS(NOCOLLIDE)", m.wall);
    for (float t = 0.15f; t < 1.0f; t += 0.25f) Pillar(pillars, ribbonA.At(t), hazeY, kTile);
    for (float t = 0.1f; t < 1.0f; t += 0.2f) Pillar(pillars, ribbonB.At(t), hazeY, kTile);
    Pillar(pillars, plank.At(0.5f) + P3{0, -20, 0}, hazeY, kTile);
    Pillar(pillars, {450, court1Y - 10, 2500}, hazeY, kTile);
    Pillar(pillars, {0, court2Y - 10, 4480}, hazeY, kTile);
    Pillar(pillars, {0, gateY - 10, 8400}, hazeY, kTile);
    Pillar(pillars, {0, gateY - 10, 9000}, hazeY, kTile);
    CatchPlane(limit, -3200, -1500, 3200, 10700, limitY);

    // Named points: starts, safe spots, flags, the sign before the first bumpers.
    const float face = kFrame.Heading();
    auto point = [&](std::string name, P3 p) { spec.Point(std::move(name), kFrame.Apply(p), face); };
    StartPoints(spec, kFrame, {0, 0, 0}, 70);
    SafeSpots safe(spec, kFrame);
    safe.Add({0, 0, -100});
    safe.Along(ribbonA, {0.2f, 0.45f, 0.7f, 0.92f}, 0.5f);
    safe.Add({400, court1Y, 2180});
    safe.Add({450, court1Y, 2840});
    safe.Add({450, rampY, 3360});
    safe.Add({0, court2Y, 4120});
    safe.Add({0, court2Y, 4840});
    safe.Along(ribbonB, {0.1f, 0.3f, 0.45f, 0.62f, 0.78f, 0.93f}, 0.5f);
    safe.Add({0, gateY, 8160});
    safe.Add({0, gateY, 8800});
    point("FLAG1", {-200, 0, -200});
    point("FLAG2", {-190, gateY, 9250});
    point("SMALLFLAG1", {190, gateY, 9250});
    point("SMALLFLAG2", {700, court1Y, 2150});
    point("SIGN1", {190, court1Y, 2160});

    // The autopilot's route: around bumper 1 on its left, between bumpers 2 and 3, along the plank, around
    // bumper 4 on its right and between 5 and 6, down the gorge and through the gate.
    const float b = 26;
    Route route;
    route.Add({0, b, 0});
    route.Along(ribbonA, 0, 16, 16, b);
    route.Add({{360, court1Y + b, 2220},
               {330, court1Y + b, 2380},
               {400, court1Y + b, 2530},
               {470, court1Y + b, 2660},
               {455, court1Y + b, 2820},
               {450, court1Y + b, 2960},
               {450, rampY + 60 + b, 3150},
               {450, rampY + b, 3360}});
    route.Along(plank, 1, 12, 12, b);
    route.Add({{80, court2Y + b, 4150},
               {160, court2Y + b, 4320},
               {40, court2Y + b, 4520},
               {-20, court2Y + b, 4700},
               {0, court2Y + b, 4860}});
    route.Along(ribbonB, 1, 32, 32, b);
    route.Add({{0, gateY + b, 8250}, {0, gateY + b, 8500}, {0, gateY + b, 8800}, {0, gateY + b, 9150}});
    route.Write(spec, kFrame);

    // Its own look: a low amber sun, a violet fill from the gorge, a peach haze.
    ApplyLook(spec, kFrame,
              {{0.55f, -0.7f, 0.35f}, {1.0f, 0.84f, 0.62f}, {-0.5f, -0.4f, -0.6f}, {0.45f, 0.36f, 0.55f},
               {0.96f, 0.74f, 0.52f}, {0.50f, 0.40f, 0.32f}});
    spec.cellSize = 900;

    kFrame.TurnShape(shape);
    const LevelRules rules = CourseRules(OwnNames());
    WriteWorld(sink, "levels\\levelcascade", shape, spec, &rules);
}

const bool kRegistered = RegisterLevel("levelcascade", {2, "levels\\levelcascade", OwnNames()}, Build);

}  // namespace
}  // namespace forge
