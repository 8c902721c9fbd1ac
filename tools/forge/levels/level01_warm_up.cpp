// The Warm-Up race, "levels\level1": a gentle first course in pink and
// purple. From the start pad a walled ribbon rolls down through a banked
// left bend and a right bend to a plaza (posts, a sign, a mouse trap, and a
// narrow plank to a hidden ledge with the secret), then up a kicker ramp
// ("E:JUMP") over a short gap onto a landing pad, down a half-pipe that
// swings left and right, and onto the finish pad with the goal under an arch.
// Catch regions ("E:LIMIT") lie well below the whole course.
//
// The course is laid out in its own frame (forward +z, texture tiles aligned
// with it) and then turned so that it runs away from the race camera, which
// looks from +x, -z. Its times are the first row of race_data.cpp.
#include "forge.h"
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include <string>

namespace forge {
namespace {

// The course frame's +z runs toward -x, +z of the world; it is drawn short and stretched in x and z (gentler
// slopes).
const CourseFrame kFrame{-45.0f, 1.7f};
const Mapping kTile{100};  // 170 units per tile once stretched

struct Materials {
    meshfile::MaterialRecord floor = Textured("pinkchecker.bmp");
    meshfile::MaterialRecord plaza = Textured("purplechecker.bmp");
    meshfile::MaterialRecord wall = Textured("purplebrick.png");
    meshfile::MaterialRecord under = Shaded(Colour(0.42f, 0.28f, 0.58f));
    meshfile::MaterialRecord post = Shaded(Colour(1.0f, 0.78f, 0.25f, 1.0f, 0.8f));
};

// Beyond the contract: the flags and sign the course shows, the jump and the secret.
const LevelNames kOwnNames{{}, {"FLAG", "SIGN"}, {"E:JUMP", "N:SECRET"}, {}};

void Build(ContentSink& sink)
{
    const Materials m;
    Assembly shape;
    CourseParts(shape, m.floor, m.wall, m.under);
    Part& plaza = shape.Add("PLAZA", m.plaza);
    Part& posts = shape.Add("POSTS", m.post);
    Part& goal = shape.Add("N:GOAL", Textured("goal.png"));
    meshfile::MaterialRecord gem = Shaded(Colour(0.35f, 1.0f, 0.7f, 1.0f, 1.0f));
    gem.emissive = {0.25f, 0.6f, 0.4f, 1};
    Part& secret = shape.Add("N:SECRET", gem);
    Part& jump = shape.Add("E:JUMP", Colour(1, 1, 1, 0));
    Part& limit = shape.Add("E:LIMIT", Colour(1, 1, 1, 0));
    Part& arch = shape.Add("ARCH", Shaded(Colour(1.0f, 0.55f, 0.85f, 1.0f, 0.9f)));
    WorldSpec spec;

    // 1. The start pad, walled at the back and sides.
    StartPad(shape, plaza, -240, 240, -240, 160, 0, kTile);

    // 2. The first ribbon: down, a banked left bend, a right bend, into the plaza.
    const Spline ribbonA({{0, 0, 160}, {0, -25, 700}, {0, -80, 1300}, {-150, -140, 1900}, {-600, -200, 2400},
                          {-1100, -250, 2700}, {-1500, -290, 3200}, {-1550, -330, 3800}});
    Ribbon(shape, ribbonA, 110, 45, 128, kTile);

    // 3. The plaza, with posts to weave through and a plank to the secret ledge.
    const float plazaY = -330;
    Pad(shape, plaza, -1850, -1250, 3800, 4500, plazaY, false, true, false, kTile);
    Part& walls = *shape.Find("WALLS");
    AddBox(walls, {-1870, plazaY - 40, 3800}, {-1850, plazaY + 45, 4075}, kTile);
    AddBox(walls, {-1870, plazaY - 40, 4185}, {-1850, plazaY + 45, 4500}, kTile);
    const P3 postAt[] = {{-1650, plazaY, 4000}, {-1450, plazaY, 4000}, {-1550, plazaY, 4200}, {-1700, plazaY, 4350},
                         {-1400, plazaY, 4350}};
    for (const P3& p : postAt) {
        SurfaceOptions place;
        place.place = Xform::Translate(p);
        AddCylinder(posts, 24, 70, 16, true, place);
        SurfaceOptions cap;
        cap.place = Xform::Translate(p + P3{0, 70, 0});
        AddHemisphere(posts, 24, 16, 4, cap);
    }
    // The plank (a ball and a half wide) and the hidden ledge behind the plaza's left wall.
    AddBox(plaza, {-2250, plazaY - 20, 4095}, {-1850, plazaY, 4165}, kTile);
    Pad(shape, plaza, -2500, -2250, 3980, 4280, plazaY, true, false, true, kTile);
    {
        SurfaceOptions place;
        place.place = Xform::Translate({-2380, plazaY + 40, 4130});
        place.smooth = false;
        AddSphere(secret, {20, 30, 20}, 6, 2, place);
        SurfaceOptions stand;
        stand.place = Xform::Translate({-2380, plazaY, 4130});
        AddCylinder(posts, 12, 12, 10, true, stand);
    }

    // 4. The kicker ramp, the gap and the landing pad.
    const float lipY = -285, landY = -470;
    AddRamp(plaza, -1700, -1400, 4500, 4740, plazaY, lipY, plazaY - 40, kTile);
    AddBox(walls, {-1720, plazaY - 40, 4500}, {-1700, lipY + 30, 4740}, kTile);
    AddBox(walls, {-1400, plazaY - 40, 4500}, {-1380, lipY + 30, 4740}, kTile);
    AddBox(jump, {-1700, lipY - 30, 4640}, {-1400, lipY + 40, 4740}, {});
    Pad(shape, plaza, -1760, -1340, 4835, 5500, landY, true, true, false, kTile);

    // 5. The half-pipe, swinging left then right.
    const Spline pipe({{-1550, landY, 5500}, {-1520, -510, 6000}, {-1150, -570, 6500}, {-550, -640, 6800},
                       {-50, -700, 7300}, {80, -760, 7900}, {0, -800, 8400}});
    HalfPipe(shape, pipe, 150, 128, kTile);

    // 6. The finish pad, the goal and its arch.
    const float finishY = -800;
    FinishPad(shape, plaza, goal, arch, {-220, 220, 8400, 9000, finishY, 160, 8740, 8960, 200}, kTile);

    // 7. Catch regions far below everything, and pillars holding the course up out of the haze.
    const float limitY = -1500, hazeY = limitY + 200;
    Part& pillars = shape.Add("PILLARS(NOCOLLIDE)", m.wall);
    for (float t = 0.06f; t < 1.0f; t += 0.125f) Pillar(pillars, ribbonA.At(t), hazeY, kTile);
    for (float t = 0.1f; t < 1.0f; t += 0.16f) Pillar(pillars, pipe.At(t) + P3{0, -20, 0}, hazeY, kTile);
    Pillar(pillars, {-1550, plazaY - 10, 4150}, hazeY, kTile);
    Pillar(pillars, {-1550, landY - 10, 5200}, hazeY, kTile);
    Pillar(pillars, {0, finishY - 10, 8700}, hazeY, kTile);
    Pillar(pillars, {-2380, plazaY - 10, 4130}, hazeY, kTile);
    CatchPlane(limit, -3200, -1200, 1600, 10200, limitY);

    // Named points: starts, safe spots all along, flags, the sign, the mouse trap.
    // Starts and safe spots lie on the floor: the board puts a ball one radius
    // above them, resting on the floor; a ball held higher while it waits to be
    // released counts air time and falls out as soon as it is let go.
    const float face = kFrame.Heading();
    auto point = [&](std::string name, P3 p) { spec.Point(std::move(name), kFrame.Apply(p), face); };
    StartPoints(spec, kFrame, {0, 0, 0}, 70);
    SafeSpots safe(spec, kFrame);
    safe.Add({0, 0, -100});
    safe.Along(ribbonA, {0.12f, 0.28f, 0.44f, 0.6f, 0.76f, 0.92f}, 1);
    safe.Add({-1550, plazaY, 3900});
    safe.Add({-1550, plazaY, 4450});
    safe.Add({-1550, landY, 5200});
    safe.Along(pipe, {0.15f, 0.35f, 0.55f, 0.75f, 0.92f}, 1);
    safe.Add({0, finishY, 8550});
    point("FLAG1", {-200, 0, -200});
    point("FLAG2", {-190, finishY, 8950});
    point("SMALLFLAG1", {190, finishY, 8950});
    point("SIGN1", {-1300, plazaY, 3880});
    point("MOUSETRAP", {-1550, plazaY, 4300});

    // The route for the autopilot (ball centre heights) and the camera path over it.
    Route route;
    route.Add({0, 26, 0});
    route.Along(ribbonA, 0, 24, 24, 26);
    route.Add({{-1550, plazaY + 26, 3900},
               {-1520, plazaY + 26, 4100},
               {-1600, plazaY + 26, 4280},
               {-1550, plazaY + 26, 4480},
               {-1550, lipY + 26, 4740},
               {-1550, lipY + 60, 4780},
               {-1550, landY + 60, 4880},
               {-1550, landY + 26, 5100},
               {-1550, landY + 26, 5480}});
    route.Along(pipe, 1, 24, 24, 26);
    route.Add({{0, finishY + 26, 8600}, {0, finishY + 26, 8850}});
    route.Write(spec, kFrame);

    // Its own look: a warm key light, a lilac fill from the other side, a rosy haze.
    ApplyLook(spec, kFrame,
              {{0.35f, -1.0f, 0.45f}, {1.0f, 0.93f, 0.86f}, {-0.6f, -0.35f, -0.5f}, {0.42f, 0.36f, 0.62f},
               {0.78f, 0.62f, 0.86f}, {0.46f, 0.38f, 0.52f}});
    spec.cellSize = 900;

    kFrame.TurnShape(shape);
    const LevelRules rules = CourseRules(kOwnNames);
    WriteWorld(sink, "levels\\level1", shape, spec, &rules);
}

const bool kRegistered = RegisterLevel("level1", {1, "levels\\level1", kOwnNames}, Build);

}  // namespace
}  // namespace forge
