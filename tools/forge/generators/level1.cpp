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
// looks from +x, -z. Its race times go into "racedata.xml" as
// "BEGINNERRACE"; they are provisional until the autopilot has timed the
// course.
#include "forge.h"
#include "geometry.h"
#include "world_kit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace forge {
namespace {

constexpr float kYaw = -45.0f;     // the course frame's +z runs toward -x, +z of the world
constexpr float kStretch = 1.7f;   // the course is drawn short and stretched in x and z: gentler slopes
const Mapping kTile{100};          // 170 units per tile once stretched

// An untextured colour as the level shows it: the engine's world lights bring about twice the colour in
// ambient light alone, so the ambient colour is 0.4 of the diffuse one and the lights still shade it.
meshfile::MaterialRecord Shaded(meshfile::MaterialRecord m)
{
    m.ambient.r = m.diffuse.r * 0.4f;
    m.ambient.g = m.diffuse.g * 0.4f;
    m.ambient.b = m.diffuse.b * 0.4f;
    return m;
}

struct Materials {
    meshfile::MaterialRecord floor = Textured("pinkchecker.bmp");
    meshfile::MaterialRecord plaza = Textured("purplechecker.bmp");
    meshfile::MaterialRecord wall = Textured("purplebrick.png");
    meshfile::MaterialRecord under = Shaded(Colour(0.42f, 0.28f, 0.58f));
    meshfile::MaterialRecord post = Shaded(Colour(1.0f, 0.78f, 0.25f, 1.0f, 0.8f));
};

// Bank from the spline's own turning: the outside of a bend is lifted, up to 18 degrees.
std::function<float(float)> BankOf(const Spline& path)
{
    return [&path](float t) {
        const float h = 0.02f;
        const P3 a = path.Tangent(std::max(0.0f, t - h)), b = path.Tangent(std::min(1.0f, t + h));
        const float turn = a.z * b.x - a.x * b.z;  // positive when turning toward +x
        return std::clamp(-turn * 60.0f, -18.0f, 18.0f);
    };
}

// A walled ribbon: floor, inner walls, wall tops, outer sides and underside.
void Ribbon(Assembly& shape, const Spline& path, float half, float wall, int samples)
{
    Part& floor = *shape.Find("FLOOR");
    Part& walls = *shape.Find("WALLS");
    Part& under = *shape.Find("UNDERSIDE");
    const float outer = half + 20, depth = -30;
    ExtrudeOptions options;
    options.samples = samples;
    options.mapping = kTile;
    options.bank = BankOf(path);
    Extrude(path,
            {{&walls, {{-half, wall}, {-half, 0}}},
             {&floor, {{-half, 0}, {half, 0}}},
             {&walls, {{half, 0}, {half, wall}}},
             {&walls, {{half, wall}, {outer, wall}}},
             {&under, {{outer, wall}, {outer, depth}}},
             {&under, {{outer, depth}, {-outer, depth}}},
             {&under, {{-outer, depth}, {-outer, wall}}},
             {&walls, {{-outer, wall}, {-half, wall}}}},
            options);
}

// A half-pipe of the given radius whose bottom follows the path.
void HalfPipe(Assembly& shape, const Spline& path, float radius, int samples)
{
    Part& floor = *shape.Find("FLOOR");
    Part& walls = *shape.Find("WALLS");
    Part& under = *shape.Find("UNDERSIDE");
    ExtrudeOptions options;
    options.samples = samples;
    options.mapping = kTile;
    options.bank = BankOf(path);
    const float outer = radius + 20;
    auto inside = ProfileArc(0, radius, radius, 180, 360, 12);
    auto outside = ProfileArc(0, radius, outer, 360, 180, 12);
    Extrude(path,
            {{&floor, inside},
             {&walls, {{radius, radius}, {outer, radius}}},
             {&under, outside},
             {&walls, {{-outer, radius}, {-radius, radius}}}},
            options);
}

// A pad: a box whose top is at y, with optional walls on its sides.
void Pad(Assembly& shape, Part& top, float x0, float x1, float z0, float z1, float y, bool leftWall, bool rightWall,
         bool backWall)
{
    AddBox(top, {x0, y - 40, z0}, {x1, y, z1}, kTile);
    Part& walls = *shape.Find("WALLS");
    if (leftWall) AddBox(walls, {x0 - 20, y - 40, z0}, {x0, y + 45, z1}, kTile);
    if (rightWall) AddBox(walls, {x1, y - 40, z0}, {x1 + 20, y + 45, z1}, kTile);
    if (backWall) AddBox(walls, {x0 - 20, y - 40, z1}, {x1 + 20, y + 60, z1 + 20}, kTile);
}

P3 Turned(P3 p) { return Xform::Scale(kStretch, 1, kStretch).Then(Xform::RotateY(kYaw)).Apply(p); }

// Stretches and turns every vertex; normals follow the inverse stretch.
void TurnShape(Assembly& shape)
{
    const Xform turn = Xform::RotateY(kYaw);
    for (Part& part : shape.Parts())
        for (Tri& face : part.faces)
            for (auto& v : face) {
                const P3 p = Turned({v.x, v.y, v.z}), n = turn.Apply(Normalised({v.nx / kStretch, v.ny, v.nz / kStretch}));
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
                v.nx = n.x;
                v.ny = n.y;
                v.nz = n.z;
            }
}

const bool kRegistered = RegisterGenerator("level1", [](ContentSink& sink) {
    const Materials m;
    Assembly shape;
    shape.Add("FLOOR", m.floor);
    shape.Add("WALLS", m.wall);
    shape.Add("UNDERSIDE", m.under);
    Part& plaza = shape.Add("PLAZA", m.plaza);
    Part& posts = shape.Add("POSTS", m.post);
    Part& goal = shape.Add("N:GOAL", Textured("goal.png"));
    meshfile::MaterialRecord gem = Shaded(Colour(0.35f, 1.0f, 0.7f, 1.0f, 1.0f));
    gem.emissive = {0.25f, 0.6f, 0.4f, 1};
    Part& secret = shape.Add("N:SECRET", gem);
    Part& jump = shape.Add("E:JUMP", Colour(1, 1, 1, 0));
    Part& limit = shape.Add("E:LIMIT", Colour(1, 1, 1, 0));
    meshfile::MaterialRecord archMaterial = Shaded(Colour(1.0f, 0.55f, 0.85f, 1.0f, 0.9f));
    Part& arch = shape.Add("ARCH", archMaterial);
    WorldSpec spec;

    // 1. The start pad, walled at the back and sides.
    Pad(shape, plaza, -240, 240, -240, 160, 0, true, true, false);
    AddBox(*shape.Find("WALLS"), {-260, -40, -260}, {260, 60, -240}, kTile);

    // 2. The first ribbon: down, a banked left bend, a right bend, into the plaza.
    const Spline ribbonA({{0, 0, 160}, {0, -25, 700}, {0, -80, 1300}, {-150, -140, 1900}, {-600, -200, 2400},
                          {-1100, -250, 2700}, {-1500, -290, 3200}, {-1550, -330, 3800}});
    Ribbon(shape, ribbonA, 110, 45, 128);

    // 3. The plaza, with posts to weave through and a plank to the secret ledge.
    const float plazaY = -330;
    Pad(shape, plaza, -1850, -1250, 3800, 4500, plazaY, false, true, false);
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
    Pad(shape, plaza, -2500, -2250, 3980, 4280, plazaY, true, false, true);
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
    Pad(shape, plaza, -1760, -1340, 4835, 5500, landY, true, true, false);

    // 5. The half-pipe, swinging left then right.
    const Spline pipe({{-1550, landY, 5500}, {-1520, -510, 6000}, {-1150, -570, 6500}, {-550, -640, 6800},
                       {-50, -700, 7300}, {80, -760, 7900}, {0, -800, 8400}});
    HalfPipe(shape, pipe, 150, 128);

    // 6. The finish pad, the goal and its arch.
    const float finishY = -800;
    Pad(shape, plaza, -220, 220, 8400, 9000, finishY, true, true, true);
    AddBox(goal, {-160, finishY, 8740}, {160, finishY + 4, 8960}, {0, 1, 1});
    {
        SurfaceOptions place;
        place.place = Xform::RotateX(90).Then(Xform::Translate({0, finishY, 8740}));
        AddTorus(arch, 200, 16, 40, 10, place);
    }

    // 7. Catch regions far below everything, and pillars holding the course up out of the haze.
    const float limitY = -1500;
    Part& pillars = shape.Add("PILLARS(NOCOLLIDE)", m.wall);
    auto pillar = [&](P3 top) {
        SurfaceOptions place;
        place.place = Xform::Translate({top.x, limitY + 200, top.z});
        place.mapping = kTile;
        AddCylinder(pillars, 45, top.y - 30 - (limitY + 200), 16, false, place);
    };
    for (float t = 0.06f; t < 1.0f; t += 0.125f) pillar(ribbonA.At(t));
    for (float t = 0.1f; t < 1.0f; t += 0.16f) pillar(pipe.At(t) + P3{0, -20, 0});
    pillar({-1550, plazaY - 10, 4150});
    pillar({-1550, landY - 10, 5200});
    pillar({0, finishY - 10, 8700});
    pillar({-2380, plazaY - 10, 4130});
    AddQuad(limit, {-3200, limitY, -1200}, {-3200, limitY, 10200}, {1600, limitY, 10200}, {1600, limitY, -1200}, {});
    AddQuad(limit, {-3200, limitY, -1200}, {1600, limitY, -1200}, {1600, limitY, 10200}, {-3200, limitY, 10200}, {});

    // Named points: starts, safe spots all along, flags, the sign, the mouse trap.
    // Starts and safe spots lie on the floor: the board puts a ball one radius
    // above them, resting on the floor; a ball held higher while it waits to be
    // released counts air time and falls out as soon as it is let go.
    auto point = [&](std::string name, P3 p, float yaw = 0) { spec.Point(std::move(name), Turned(p), yaw); };
    const float face = 360 + kYaw;  // the course's forward heading
    point("START1-1", {0, 0, 0}, face);
    point("START2-1", {-70, 0, 0}, face);
    point("START2-2", {70, 0, 0}, face);
    int safe = 1;
    auto safeSpot = [&](P3 p) { point("SAFESPOT" + std::to_string(safe++), p, face); };
    safeSpot({0, 0, -100});
    for (float t : {0.12f, 0.28f, 0.44f, 0.6f, 0.76f, 0.92f}) safeSpot(ribbonA.At(t) + P3{0, 1, 0});
    safeSpot({-1550, plazaY, 3900});
    safeSpot({-1550, plazaY, 4450});
    safeSpot({-1550, landY, 5200});
    for (float t : {0.15f, 0.35f, 0.55f, 0.75f, 0.92f}) safeSpot(pipe.At(t) + P3{0, 1, 0});
    safeSpot({0, finishY, 8550});
    point("FLAG1", {-200, 0, -200}, face);
    point("FLAG2", {-190, finishY, 8950}, face);
    point("SMALLFLAG1", {190, finishY, 8950}, face);
    point("SIGN1", {-1300, plazaY, 3880}, face);
    point("MOUSETRAP", {-1550, plazaY, 4300}, face);

    // The route for the autopilot (ball centre heights) and the camera path over it.
    std::vector<P3> route;
    route.push_back({0, 26, 0});
    for (int i = 0; i <= 24; ++i) route.push_back(ribbonA.At(static_cast<float>(i) / 24) + P3{0, 26, 0});
    for (const P3& p : std::vector<P3>{{-1550, plazaY + 26, 3900},
                                       {-1520, plazaY + 26, 4100},
                                       {-1600, plazaY + 26, 4280},
                                       {-1550, plazaY + 26, 4480},
                                       {-1550, lipY + 26, 4740},
                                       {-1550, lipY + 60, 4780},
                                       {-1550, landY + 60, 4880},
                                       {-1550, landY + 26, 5100},
                                       {-1550, landY + 26, 5480}})
        route.push_back(p);
    for (int i = 1; i <= 24; ++i) route.push_back(pipe.At(static_cast<float>(i) / 24) + P3{0, 26, 0});
    route.push_back({0, finishY + 26, 8600});
    route.push_back({0, finishY + 26, 8850});
    std::vector<P3> turnedRoute;
    for (const P3& p : route) turnedRoute.push_back(Turned(p));
    spec.Path("ROUTE", turnedRoute);
    std::vector<P3> locus;
    for (std::size_t i = 0; i < turnedRoute.size(); i += 2) locus.push_back(turnedRoute[i]);
    spec.Path("CAMERALOCUS", locus);

    // Its own look: a warm key light, a lilac fill from the other side, a rosy haze.
    spec.Light(Turned({0.35f, -1.0f, 0.45f}), {1.0f, 0.93f, 0.86f});
    spec.Light(Turned({-0.6f, -0.35f, -0.5f}), {0.42f, 0.36f, 0.62f});
    spec.fog = {0.78f, 0.62f, 0.86f};
    spec.ambient = {0.46f, 0.38f, 0.52f};
    spec.cellSize = 900;

    TurnShape(shape);
    LevelRules rules;
    rules.points = {"START1-1", "START2-1", "START2-2"};
    rules.pointPrefixes = {"SAFESPOT", "FLAG", "SIGN"};
    rules.objects = {"N:GOAL", "E:LIMIT", "E:JUMP", "N:SECRET"};
    rules.paths = {"CAMERALOCUS", "ROUTE"};
    rules.routePath = "ROUTE";
    WriteWorld(sink, "levels\\level1", shape, spec, &rules);

    // Times in seconds, set from the autopilot, which rolls the route at full
    // keyboard force without a fall in 34.5 s: the ultimate time lies just
    // beyond it, gold asks for a clean run, bronze for finishing with a fall or
    // two, and the race time leaves a new player room for several falls.
    sink.WriteText("racedata.xml",
                   "<BEGINNERRACE>\r\n"
                   "<TIME>90</TIME>\r\n<PAR>42</PAR>\r\n<WEASEL>33</WEASEL>\r\n"
                   "<GOLD>38</GOLD>\r\n<SILVER>45</SILVER>\r\n<BRONZE>55</BRONZE>\r\n<CAM>-1</CAM>\r\n"
                   "</BEGINNERRACE>\r\n");
});

}  // namespace
}  // namespace forge
