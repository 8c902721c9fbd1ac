// The Glass race, "levels\levelglass": a crystal gallery hung over a violet abyss at dusk. The way runs on
// walled amethyst ribbons and courts and, between them, on floors of clear glass ("N:GLASS1" - "N:GLASS3")
// with nothing below but the haze and the crystal spires far down; a ball on the glass shows its mirror image.
// From the start a walled ribbon bends down to the first bonus pane ("SMASHER1", its region "N:TENBONUS1"
// across the way), then the first court and a straight glass bridge, open at both edges, down to the second
// court; a diagonal corridor runs through the second pane ("SMASHER2", "N:TENBONUS2") to a wide glass hall,
// and a narrower glass bridge that bends twice leads down to the finish. Catch regions ("E:LIMIT") lie far
// below. A pane stands square to the world (pane 1) or a quarter turn round (pane 2), so the two corridors
// run diagonally across the course frame: one along the world's z, the other along its x.
//
// The course is laid out in its own frame (forward +z) and turned so that it runs away from the race camera.
// Its times are its row of race_data.cpp.
#include "forge.h"
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include <cmath>
#include <string>

namespace forge {
namespace {

const CourseFrame kFrame{-45.0f, 1.0f};
const Mapping kTile{160};

struct Materials {
    meshfile::MaterialRecord floor = Textured("pinkchecker.bmp");
    meshfile::MaterialRecord court = Textured("purplechecker.bmp");
    meshfile::MaterialRecord wall = Textured("purplebrick.png");
    meshfile::MaterialRecord under = Shaded(Colour(0.36f, 0.20f, 0.42f));
    meshfile::MaterialRecord glass = Shaded(Colour(0.78f, 0.90f, 1.0f, 0.30f, 1.0f));
    meshfile::MaterialRecord crystal = Shaded(Colour(0.74f, 0.52f, 0.92f, 1.0f, 0.9f));
    meshfile::MaterialRecord paleCrystal = Shaded(Colour(0.90f, 0.78f, 1.0f, 1.0f, 0.9f));
};

LevelNames OwnNames()
{
    return {{"SMASHER1", "SMASHER2"},
            {"FLAG", "SIGN"},
            {"N:GLASS1", "N:GLASS2", "N:GLASS3", "N:TENBONUS1", "N:TENBONUS2"},
            {}};
}

// A glass floor along the path: a clear slab 12 thick (top, edges and underside all of the glass part), open at
// both edges.
void GlassBridge(Part& glass, const Spline& path, float half, int samples)
{
    const float depth = -12;
    ExtrudeOptions options;
    options.samples = samples;
    Extrude(path,
            {{&glass, {{-half, 0}, {half, 0}}},
             {&glass, {{half, 0}, {half, depth}}},
             {&glass, {{half, depth}, {-half, depth}}},
             {&glass, {{-half, depth}, {-half, 0}}}},
            options);
}

// A pane's region: a flat square across the way, 2 above the floor, centred on the pane, square to the
// direction along (a unit vector in the course frame).
void PaneRegion(Part& region, P3 at, P3 along, float half, float length)
{
    const P3 across{along.z, 0, -along.x};
    const P3 lift{0, 2, 0};
    const P3 a = at + lift - along * length - across * half, b = at + lift - along * length + across * half;
    const P3 c = at + lift + along * length + across * half, d = at + lift + along * length - across * half;
    AddQuad(region, a, b, c, d, {});
    AddQuad(region, a, d, c, b, {});
}

// A crystal spire rising from the haze: a six-sided spindle, its waist a third of the way up.
void Spire(Part& part, P3 base, float radius, float height)
{
    constexpr int kSides = 6;
    const P3 top = base + P3{0, height, 0};
    const float waist = height / 3;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / kSides, a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
        const P3 p0 = base + P3{radius * std::cos(a0), waist, radius * std::sin(a0)};
        const P3 p1 = base + P3{radius * std::cos(a1), waist, radius * std::sin(a1)};
        AddTriangle(part, p0, top, p1, {});
        AddTriangle(part, p1, base, p0, {});
    }
}

void Build(ContentSink& sink)
{
    const Materials m;
    Assembly shape;
    CourseParts(shape, m.floor, m.wall, m.under);
    Part& court = shape.Add("COURT", m.court);
    Part& goal = shape.Add("N:GOAL", Textured("goal.png"));
    Part& limit = shape.Add("E:LIMIT", Colour(1, 1, 1, 0));
    Part& arch = shape.Add("ARCH", Shaded(Colour(0.95f, 0.6f, 1.0f, 1.0f, 0.9f)));
    Part& glass1 = shape.Add("N:GLASS1", m.glass);
    Part& glass2 = shape.Add("N:GLASS2", m.glass);
    Part& glass3 = shape.Add("N:GLASS3", m.glass);
    meshfile::MaterialRecord bonusTile = Shaded(Colour(1.0f, 0.64f, 0.95f, 1.0f, 0.8f));
    bonusTile.emissive = {0.3f, 0.1f, 0.3f, 1};
    Part& bonus1 = shape.Add("N:TENBONUS1", bonusTile);
    Part& bonus2 = shape.Add("N:TENBONUS2", bonusTile);
    Part& walls = *shape.Find("WALLS");
    WorldSpec spec;
    const float r2 = 1.0f / std::sqrt(2.0f);

    // 1. The start pad.
    StartPad(shape, court, -200, 200, -200, 160, 0, kTile);

    // 2. The first ribbon: down and round to the right, ending in a straight diagonal run through pane 1.
    const float gate1Y = -100;
    const Spline ribbonA({{0, 0, 160}, {0, -30, 520}, {90, -70, 820}, {250, gate1Y, 1000}, {400, gate1Y, 1150},
                          {550, gate1Y, 1300}, {650, gate1Y, 1400}});
    Ribbon(shape, ribbonA, 80, 45, 90, kTile);
    const P3 pane1{475, gate1Y, 1225};
    PaneRegion(bonus1, pane1, {r2, 0, r2}, 80, 35);

    // 3. The first court, then the first glass bridge straight down to the second court.
    Pad(shape, court, 520, 880, 1360, 1800, gate1Y, false, true, false, kTile);
    AddBox(walls, {500, gate1Y - 40, 1500}, {520, gate1Y + 45, 1800}, kTile);
    const float court2Y = -220;
    const Spline bridge1({{700, gate1Y, 1790}, {700, -130, 2050}, {700, -190, 2550}, {700, court2Y, 2810}});
    GlassBridge(glass1, bridge1, 90, 40);

    // 4. The second court, walled on the right and at the back; it leaves on its left along the world's x.
    Pad(shape, court, 450, 950, 2800, 3200, court2Y, false, true, true, kTile);
    AddBox(walls, {430, court2Y - 40, 2800}, {450, court2Y + 45, 2930}, kTile);

    // 5. The diagonal corridor through pane 2, bending forward again to the glass hall.
    const float hallY = -280;
    const Spline ribbonB({{560, court2Y, 2960}, {450, court2Y, 3070}, {300, court2Y, 3220}, {170, court2Y, 3350},
                          {100, -240, 3650}, {100, -262, 3900}, {100, hallY, 4110}});
    Ribbon(shape, ribbonB, 80, 45, 70, kTile);
    const P3 pane2{375, court2Y, 3145};
    PaneRegion(bonus2, pane2, {-r2, 0, r2}, 80, 35);

    // 6. The glass hall: wide, open on both sides.
    Pad(shape, glass2, -150, 350, 4100, 5000, hallY, false, false, false, kTile);

    // 7. The last glass bridge: narrower, bending twice on its way down; then the finish.
    const float goalY = -420;
    const Spline bridge2({{100, hallY, 4990}, {40, -320, 5400}, {160, -370, 5850}, {100, -400, 6200},
                          {100, goalY, 6410}});
    GlassBridge(glass3, bridge2, 75, 64);
    FinishPad(shape, court, goal, arch, {-150, 350, 6400, 7000, goalY, 130, 6740, 6980, 190}, kTile);

    // 8. The abyss: crystal spires rising from the haze, pillars under the courts, the catch plane far below.
    const float limitY = -1500, hazeY = limitY + 200;
    Part& crystals = shape.Add("CRYSTALS(NOCOLLIDE)", m.crystal);
    Part& pale = shape.Add("PALECRYSTALS(NOCOLLIDE)(NOSHADOW)", m.paleCrystal);
    const P3 spireAt[] = {{-700, hazeY, 600},  {1300, hazeY, 900},  {-500, hazeY, 2000}, {1500, hazeY, 2400},
                          {300, hazeY, 2300},  {-900, hazeY, 3300}, {1200, hazeY, 3900}, {-700, hazeY, 4800},
                          {900, hazeY, 5300},  {-400, hazeY, 6100}, {800, hazeY, 6600},  {200, hazeY, 7600},
                          {-1700, hazeY, 2800}, {2200, hazeY, 4400}, {-1500, hazeY, 6000}, {2000, hazeY, 1500}};
    for (int i = 0; i < static_cast<int>(std::size(spireAt)); ++i) {
        const float radius = 60 + 25 * static_cast<float>(i % 4);
        const float height = 700 + 180 * static_cast<float>((i * 5) % 7);
        Spire(i % 3 == 0 ? pale : crystals, spireAt[i], radius, height);
        Spire(crystals, spireAt[i] + P3{radius * 1.6f, 0, radius * 0.8f}, radius * 0.5f, height * 0.55f);
    }
    Part& pillars = shape.Add("PILLARS(NOCOLLIDE)", m.wall);
    Pillar(pillars, {0, -10, 0}, hazeY, kTile);
    Pillar(pillars, ribbonA.At(0.3f) + P3{0, -20, 0}, hazeY, kTile);
    Pillar(pillars, ribbonA.At(0.7f) + P3{0, -20, 0}, hazeY, kTile);
    Pillar(pillars, {700, gate1Y - 40, 1580}, hazeY, kTile);
    Pillar(pillars, {700, court2Y - 40, 3000}, hazeY, kTile);
    Pillar(pillars, ribbonB.At(0.7f) + P3{0, -20, 0}, hazeY, kTile);
    Pillar(pillars, {100, goalY - 40, 6700}, hazeY, kTile);
    CatchPlane(limit, -3000, -1500, 3500, 9000, limitY);

    // Named points: starts, safe spots, the panes, flags and a sign before the first glass.
    const float face = kFrame.Heading();
    auto point = [&](std::string name, P3 p) { spec.Point(std::move(name), kFrame.Apply(p), face); };
    StartPoints(spec, kFrame, {0, 0, 0}, 70);
    SafeSpots safe(spec, kFrame);
    safe.Add({0, 0, -100});
    safe.Along(ribbonA, {0.2f, 0.45f, 0.7f}, 0.5f);
    safe.Add({700, gate1Y, 1480});
    safe.Add({700, gate1Y, 1740});
    safe.Along(bridge1, {0.3f, 0.6f, 0.9f}, 0.5f);
    safe.Add({700, court2Y, 2900});
    safe.Along(ribbonB, {0.2f, 0.6f, 0.85f}, 0.5f);
    safe.Add({100, hallY, 4200});
    safe.Add({100, hallY, 4600});
    safe.Add({100, hallY, 4920});
    safe.Along(bridge2, {0.25f, 0.5f, 0.75f}, 0.5f);
    safe.Add({100, goalY, 6480});
    point("SMASHER1", pane1);
    point("SMASHER2", pane2);
    point("FLAG1", {-170, 0, -170});
    point("FLAG2", {-120, goalY, 6970});
    point("SMALLFLAG1", {320, goalY, 6970});
    point("SMALLFLAG2", {850, gate1Y, 1400});
    point("SIGN1", {840, gate1Y, 1700});

    // The autopilot's route: the middle of every ribbon, bridge and court, straight through both panes.
    const float b = 26;
    Route route;
    route.Add({0, b, 0});
    route.Along(ribbonA, 0, 18, 18, b);
    route.Add({{700, gate1Y + b, 1500}, {700, gate1Y + b, 1700}});
    route.Along(bridge1, 0, 10, 10, b);
    route.Add({660, court2Y + b, 2890});
    route.Along(ribbonB, 0, 16, 16, b);
    route.Add({{100, hallY + b, 4350}, {100, hallY + b, 4700}});
    route.Along(bridge2, 0, 20, 20, b);
    route.Add({{100, goalY + b, 6600}, {100, goalY + b, 6850}});
    route.Write(spec, kFrame);

    // Its own look: a cool pale key light, a magenta fill from the abyss, a violet haze.
    ApplyLook(spec, kFrame,
              {{0.4f, -0.8f, 0.45f}, {0.92f, 0.90f, 1.0f}, {-0.5f, 0.5f, -0.6f}, {0.62f, 0.32f, 0.66f},
               {0.42f, 0.30f, 0.56f}, {0.44f, 0.36f, 0.52f}});
    spec.cellSize = 900;

    kFrame.TurnShape(shape);
    const LevelRules rules = CourseRules(OwnNames());
    WriteWorld(sink, "levels\\levelglass", shape, spec, &rules);
}

const bool kRegistered = RegisterLevel("levelglass", {12, "levels\\levelglass", OwnNames()}, Build);

}  // namespace
}  // namespace forge
