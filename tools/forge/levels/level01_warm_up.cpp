// The Warm-Up race, "levels\level1": the first course of Hamster Nation, a
// playground of pink and purple floating in a rosy sky. From the start pad,
// under its chequered gate, a walled ribbon with cream kerbs and gold wall
// caps weaves down through a gentle S, a banked left bend and a right bend to
// a plaza (posts, a sign, a mouse trap, an open edge on its far side, and a
// narrow plank to a hidden ledge with the secret), then up a kicker ramp
// ("E:JUMP") over a short gap onto an open-sided landing pad, down a
// half-pipe that swings left and right, and onto the finish pad with the
// goal framed by its arch. Catch regions ("E:LIMIT") lie well below the
// whole course.
//
// Around it, at several depths into the haze: props beside the course
// (giant sunflower seeds, lollipops, hamster wheels on little islands),
// cloud banks below it, and far candy towers that the fog swallows.
//
// The course is laid out in its own frame (forward +z, texture tiles aligned
// with it) and then turned so that it runs away from the race camera, which
// looks from +x, -z. Its times are the first row of race_data.cpp.
#include "forge.h"
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include <cmath>
#include <string>

namespace forge {
namespace {

// The course frame's +z runs toward -x, +z of the world; it is drawn short and stretched in x and z (gentler
// slopes).
const CourseFrame kFrame{-45.0f, 1.7f};
const Mapping kTile{100};  // 170 units per tile once stretched


// A colour that keeps some light of its own, for scenery that should stay bright and soft in the haze.
meshfile::MaterialRecord Glowing(float r, float g, float b, float glow, float shine = 0.0f)
{
    meshfile::MaterialRecord m = Shaded(Colour(r, g, b, 1.0f, shine));
    m.emissive = {r * glow, g * glow, b * glow, 1};
    return m;
}

struct Materials {
    meshfile::MaterialRecord floor = Textured("pinkchecker.bmp");
    meshfile::MaterialRecord plaza = Textured("purplechecker.bmp");
    meshfile::MaterialRecord wall = Textured("purplebrick.png");
    meshfile::MaterialRecord under = Shaded(Colour(0.42f, 0.28f, 0.58f));
    meshfile::MaterialRecord post = Shaded(Colour(1.0f, 0.78f, 0.25f, 1.0f, 0.8f));
    meshfile::MaterialRecord kerb = Shaded(Colour(1.0f, 0.93f, 0.86f, 1.0f, 0.3f));
    meshfile::MaterialRecord cap = Shaded(Colour(1.0f, 0.8f, 0.3f, 1.0f, 0.9f));
    meshfile::MaterialRecord checker = Textured("blackchecker.png");
    meshfile::MaterialRecord cloud = Glowing(1.0f, 0.9f, 0.97f, 0.45f);
    meshfile::MaterialRecord cloudShade = Glowing(0.9f, 0.76f, 0.92f, 0.35f);
    meshfile::MaterialRecord island = Shaded(Colour(0.96f, 0.5f, 0.78f));
    meshfile::MaterialRecord rock = Shaded(Colour(0.46f, 0.28f, 0.64f));
    meshfile::MaterialRecord seedDark = Shaded(Colour(0.34f, 0.3f, 0.4f, 1.0f, 0.5f));
    meshfile::MaterialRecord seedStripe = Shaded(Colour(0.96f, 0.94f, 0.86f, 1.0f, 0.4f));
    meshfile::MaterialRecord wheel = Shaded(Colour(0.35f, 0.85f, 0.95f, 1.0f, 0.8f));
    meshfile::MaterialRecord candyA = Glowing(1.0f, 0.45f, 0.7f, 0.2f, 0.6f);
    meshfile::MaterialRecord candyB = Glowing(1.0f, 0.97f, 0.9f, 0.2f, 0.6f);
    meshfile::MaterialRecord tower = Glowing(0.78f, 0.6f, 0.95f, 0.3f);
    meshfile::MaterialRecord towerRoof = Glowing(1.0f, 0.55f, 0.8f, 0.3f);
};

// Beyond the contract: the flags and sign the course shows, the jump and the secret.
const LevelNames kOwnNames{{}, {"FLAG", "SIGN"}, {"E:JUMP", "N:SECRET"}, {}};

// The course ribbon of this level: the kit's walled ribbon, with a cream kerb along each foot of the walls and a
// gold cap over each wall, so the route stands out from its edges.
void TrimmedRibbon(Assembly& shape, Part& kerbs, Part& caps, const Spline& path, float half, float wall, int samples)
{
    Ribbon(shape, path, half, wall, samples, kTile);
    const float kerb = 16, outer = half + 20;
    ExtrudeOptions options;
    options.samples = samples;
    options.mapping = kTile;
    options.bank = BankOf(path);
    Extrude(path,
            {{&kerbs, {{-half, 0.6f}, {-half + kerb, 0.6f}}},
             {&kerbs, {{half - kerb, 0.6f}, {half, 0.6f}}},
             {&caps, {{-outer - 3, wall}, {-outer - 3, wall + 6}, {-half + 3, wall + 6}, {-half + 3, wall}}},
             {&caps, {{half - 3, wall}, {half - 3, wall + 6}, {outer + 3, wall + 6}, {outer + 3, wall}}}},
            options);
}

// A puffy cloud: a few domes around a centre over a flat, shaded underside.
void CloudBank(Part& light, Part& shade, P3 at, float size, int puffs)
{
    for (int k = 0; k < puffs; ++k) {
        const float a = static_cast<float>(k) * 2.4f;
        const float r = size * (0.55f + 0.12f * static_cast<float>(k % 3));
        const P3 offset{std::cos(a) * size * 0.8f, static_cast<float>(k % 2) * size * 0.12f, std::sin(a) * size * 0.55f};
        SurfaceOptions place;
        place.place = Xform::Scale(1, 0.7f, 1).Then(Xform::Translate(at + offset));
        AddHemisphere(light, r, 10, 3, place);
    }
    SurfaceOptions under;
    under.place = Xform::Scale(1.4f, 0.25f, 1).Then(Xform::RotateX(180)).Then(Xform::Translate(at + P3{0, 1, 0}));
    AddHemisphere(shade, size * 1.2f, 12, 2, under);
}

// A giant sunflower seed standing on end: dark with cream stripes from tip to tip.
void SunflowerSeed(Part& dark, Part& stripes, P3 at, float height, float turn)
{
    const float w = height * 0.32f;
    SurfaceOptions body;
    body.place = Xform::RotateY(turn).Then(Xform::Translate(at + P3{0, height * 0.5f, 0}));
    AddSphere(dark, {w, height * 0.5f, w * 0.55f}, 10, 6, body);
    for (int k = -1; k <= 1; ++k) {
        SurfaceOptions stripe;
        stripe.place = Xform::RotateY(static_cast<float>(k) * 28.0f)
                           .Then(Xform::RotateY(turn))
                           .Then(Xform::Translate(at + P3{0, height * 0.5f, 0}));
        AddSphere(stripes, {w * 0.24f, height * 0.485f, w * 0.57f}, 6, 6, stripe);
    }
}

// A hamster wheel standing on its stand, turned to face across the course.
void HamsterWheel(Part& wheel, Part& stand, P3 at, float radius, float turn)
{
    const Xform upright = Xform::RotateX(90).Then(Xform::RotateY(turn));
    const P3 hub = at + P3{0, radius + 12, 0};
    for (float side : {-1.0f, 1.0f}) {
        SurfaceOptions rim;
        rim.place = upright.Then(Xform::Translate(hub + Xform::RotateY(turn).Apply({0, 0, side * radius * 0.3f})));
        AddTorus(wheel, radius, radius * 0.06f, 20, 4, rim);
    }
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * 30.0f;
        const Xform place = Xform::RotateZ(a).Then(Xform::RotateY(turn)).Then(Xform::Translate(hub));
        AddBox(wheel, {radius - 3, -3, -radius * 0.3f}, {radius + 3, 3, radius * 0.3f}, {}, place);
    }
    SurfaceOptions axle;
    axle.place = Xform::RotateX(90).Then(Xform::RotateY(turn)).Then(Xform::Translate(hub + Xform::RotateY(turn).Apply({0, 0, -radius * 0.4f})));
    AddCylinder(stand, radius * 0.08f, radius * 0.8f, 6, true, axle);
    // Two posts from the ground up to the axle's ends.
    for (float side : {-1.0f, 1.0f}) {
        SurfaceOptions post;
        post.place = Xform::Translate(at + Xform::RotateY(turn).Apply({0, 0, side * radius * 0.4f}));
        AddCylinder(stand, 6, radius + 12, 6, false, post);
    }
}

// A lollipop: a striped stick and a swirled disc, standing beside the course.
void Lollipop(Part& stick, Part& candyA, Part& candyB, P3 at, float height, float turn)
{
    SurfaceOptions pole;
    pole.place = Xform::Translate(at);
    AddCylinder(stick, 6, height, 6, false, pole);
    const P3 centre = at + P3{0, height + height * 0.28f, 0};
    const float r = height * 0.3f;
    // Rings alternating in the two candy colours, facing across the course.
    for (int k = 0; k < 4; ++k) {
        SurfaceOptions ring;
        ring.place = Xform::RotateX(90).Then(Xform::RotateY(turn)).Then(Xform::Translate(centre));
        AddTorus(k % 2 == 0 ? candyA : candyB, r * (0.25f + 0.22f * static_cast<float>(k)), r * 0.12f, 16, 4, ring);
    }
    SurfaceOptions middle;
    middle.place = Xform::Translate(centre);
    AddSphere(candyA, {r * 0.18f, r * 0.18f, r * 0.18f}, 6, 4, middle);
}

// A floating island: a rounded pink top over a rocky cone that hangs into the haze.
void Island(Part& top, Part& rock, P3 at, float radius)
{
    SurfaceOptions dome;
    dome.place = Xform::Scale(1, 0.18f, 1).Then(Xform::Translate(at));
    AddHemisphere(top, radius, 14, 2, dome);
    SurfaceOptions cone;
    cone.place = Xform::RotateX(180).Then(Xform::Translate(at));
    AddFunnel(rock, radius, radius * 0.08f, radius * 1.3f, 14, cone);
}

// A far candy tower: a tall round tower with a pointed roof, standing out of the haze.
void CandyTower(Part& body, Part& roof, P3 base, float radius, float height)
{
    SurfaceOptions place;
    place.place = Xform::Translate(base);
    AddCylinder(body, radius, height, 12, false, place);
    SurfaceOptions top;
    top.place = Xform::Translate(base + P3{0, height, 0});
    AddFunnel(roof, radius * 1.25f, 1.0f, radius * 2.2f, 12, top);
}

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
    Part& kerbs = shape.Add("KERBS(NOCOLLIDE)", m.kerb);
    Part& caps = shape.Add("CAPS", m.cap);
    Part& banners = shape.Add("BANNERS", m.checker);
    Part& clouds = shape.Add("CLOUDS(NOCOLLIDE)", m.cloud);
    Part& cloudShade = shape.Add("CLOUDSHADE(NOCOLLIDE)", m.cloudShade);
    Part& islands = shape.Add("ISLANDS(NOCOLLIDE)", m.island);
    Part& rocks = shape.Add("ROCKS(NOCOLLIDE)", m.rock);
    Part& seeds = shape.Add("SEEDS(NOCOLLIDE)", m.seedDark);
    Part& seedStripes = shape.Add("SEEDSTRIPES(NOCOLLIDE)", m.seedStripe);
    Part& wheels = shape.Add("WHEELS(NOCOLLIDE)", m.wheel);
    Part& sticks = shape.Add("STICKS(NOCOLLIDE)", m.candyB);
    Part& candyA = shape.Add("CANDY(NOCOLLIDE)", m.candyA);
    Part& candyB = shape.Add("CANDYWHITE(NOCOLLIDE)", m.candyB);
    Part& towers = shape.Add("TOWERS(NOCOLLIDE)", m.tower);
    Part& roofs = shape.Add("ROOFS(NOCOLLIDE)", m.towerRoof);
    WorldSpec spec;

    // 1. The start pad, walled at the back and sides, under a chequered gate.
    StartPad(shape, plaza, -240, 240, -240, 160, 0, kTile);
    for (float side : {-1.0f, 1.0f}) {
        SurfaceOptions column;
        column.place = Xform::Translate({side * 250, 45, 150});
        AddCylinder(caps, 16, 200, 14, true, column);
        SurfaceOptions knob;
        knob.place = Xform::Translate({side * 250, 245, 150});
        AddSphere(caps, {22, 22, 22}, 12, 8, knob);
    }
    AddBox(banners, {-250, 190, 144}, {250, 232, 156}, Mapping{42});

    // 2. The first ribbon: a gentle S away from the start, a banked left bend, a right bend, into the plaza.
    const Spline ribbonA({{0, 0, 160}, {60, -25, 700}, {20, -80, 1300}, {-150, -140, 1900}, {-600, -200, 2400},
                          {-1100, -250, 2700}, {-1500, -290, 3200}, {-1550, -330, 3800}});
    TrimmedRibbon(shape, kerbs, caps, ribbonA, 110, 45, 128);

    // 3. The plaza, with posts to weave through, a plank to the secret ledge and an open far edge where a
    // careless ball rolls off.
    const float plazaY = -330;
    Pad(shape, plaza, -1850, -1250, 3800, 4500, plazaY, false, false, false, kTile);
    Part& walls = *shape.Find("WALLS");
    AddBox(walls, {-1870, plazaY - 40, 3800}, {-1850, plazaY + 45, 4075}, kTile);
    AddBox(walls, {-1870, plazaY - 40, 4185}, {-1850, plazaY + 45, 4500}, kTile);
    AddBox(walls, {-1250, plazaY - 40, 3800}, {-1230, plazaY + 45, 4150}, kTile);
    AddBox(caps, {-1253, plazaY + 45, 3800}, {-1227, plazaY + 51, 4150}, {});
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

    // 4. The kicker ramp, the gap and the landing pad, open at its sides.
    const float lipY = -285, landY = -470;
    AddRamp(plaza, -1700, -1400, 4500, 4740, plazaY, lipY, plazaY - 40, kTile);
    AddBox(walls, {-1720, plazaY - 40, 4500}, {-1700, lipY + 30, 4740}, kTile);
    AddBox(walls, {-1400, plazaY - 40, 4500}, {-1380, lipY + 30, 4740}, kTile);
    AddBox(jump, {-1700, lipY - 30, 4640}, {-1400, lipY + 40, 4740}, {});
    Pad(shape, plaza, -1760, -1340, 4835, 5500, landY, false, false, false, kTile);
    AddBox(kerbs, {-1760, landY + 0.6f, 4835}, {-1744, landY + 1.2f, 5500}, {});
    AddBox(kerbs, {-1356, landY + 0.6f, 4835}, {-1340, landY + 1.2f, 5500}, {});

    // 5. The half-pipe, swinging left then right.
    const Spline pipe({{-1550, landY, 5500}, {-1520, -510, 6000}, {-1150, -570, 6500}, {-550, -640, 6800},
                       {-50, -700, 7300}, {80, -760, 7900}, {0, -800, 8400}});
    HalfPipe(shape, pipe, 150, 128, kTile);

    // 6. The finish pad, the goal (square, so its word is not stretched) and the arch that frames it, gold
    // knobs at its feet.
    const float finishY = -800;
    FinishPad(shape, plaza, goal, arch, {-220, 220, 8400, 9000, finishY, 110, 8740, 8960, 200}, kTile);
    // The arch stands at the entrance of the finish pad rather than at the goal's edge: seen from the race
    // camera above and behind, an arch at the goal's edge lies across the goal's word.
    const float archBack = -300;
    for (Tri& face : arch.faces)
        for (auto& v : face) v.z += archBack;
    for (float side : {-1.0f, 1.0f}) {
        SurfaceOptions knob;
        knob.place = Xform::Translate({side * 200, finishY + 45, 8740 + archBack});
        AddSphere(caps, {26, 26, 26}, 12, 8, knob);
    }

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

    // 8. Scenery. Beside the course: seeds, lollipops and wheels on small islands just off its edges.
    struct Prop {
        P3 at;
        int kind;  // 0 seed, 1 lollipop, 2 wheel
        float turn;
    };
    const Prop props[] = {
        {{420, -60, 120}, 0, 20},      {{-430, -40, 260}, 1, 0},      {{470, -140, 1250}, 2, 90},
        {{-420, -170, 1500}, 0, -30},  {{-250, -230, 2500}, 1, 45},   {{-700, -300, 2950}, 0, 10},
        {{-1150, -380, 3250}, 2, 60},  {{-2000, -380, 3650}, 1, 0},   {{-1000, -390, 4300}, 0, -20},
        {{-2050, -520, 5150}, 2, 0},   {{-1050, -520, 5350}, 1, 0},   {{-1900, -600, 6300}, 0, 40},
        {{-800, -660, 6200}, 2, -40},  {{-300, -760, 7500}, 1, 0},    {{430, -800, 7700}, 0, -10},
        {{480, -850, 8650}, 2, 90},    {{-480, -850, 8650}, 1, 0},
    };
    for (const Prop& p : props) {
        Island(islands, rocks, p.at, p.kind == 2 ? 150 : 110);
        const P3 on = p.at + P3{0, 18, 0};
        if (p.kind == 0) {
            SunflowerSeed(seeds, seedStripes, on, 170, p.turn);
        } else if (p.kind == 1) {
            Lollipop(sticks, candyA, candyB, on, 130, p.turn);
        } else {
            HamsterWheel(wheels, sticks, on, 90, p.turn);
        }
    }
    // Further out and lower: larger islands and cloud banks drifting under the course.
    const P3 bigIslands[] = {{1300, -500, 900}, {-1400, -650, 1800}, {700, -800, 3300}, {-2900, -700, 4700},
                             {-300, -900, 5200}, {-2700, -950, 7000}, {1100, -1000, 6500}, {900, -1050, 9500}};
    for (const P3& p : bigIslands) {
        Island(islands, rocks, p, 260);
        SunflowerSeed(seeds, seedStripes, p + P3{-60, 30, 20}, 260, p.x * 0.1f);
        Lollipop(sticks, candyA, candyB, p + P3{110, 30, -60}, 190, 0);
    }
    const P3 cloudAt[] = {{600, -750, 400},    {-700, -820, 900},   {900, -900, 2100},  {-1000, -950, 3000},
                          {-2400, -900, 3300}, {-400, -1000, 4100}, {-2300, -1050, 5600}, {-900, -1100, 6000},
                          {300, -1100, 7100},  {-1600, -1150, 7800}, {700, -1200, 8900}, {-700, -1250, 9300},
                          {-3200, -1000, 2300}, {2000, -1000, 4200}, {1800, -1150, 7800}, {-3400, -1200, 8500}};
    for (std::size_t k = 0; k < std::size(cloudAt); ++k) {
        CloudBank(clouds, cloudShade, cloudAt[k], 160 + 40 * static_cast<float>(k % 4), 5 + static_cast<int>(k % 3));
    }
    // Far off, where the haze takes them: candy towers rising from the clouds.
    const P3 towerAt[] = {{2400, -1400, 1200}, {-3000, -1400, 600}, {2300, -1400, 5200}, {-3900, -1400, 4000},
                          {-3500, -1400, 7600}, {2000, -1400, 9200}, {-1200, -1400, 10800}, {-4300, -1400, 10100}};
    for (std::size_t k = 0; k < std::size(towerAt); ++k) {
        CandyTower(towers, roofs, towerAt[k], 110 + 20 * static_cast<float>(k % 3), 1300 + 150 * static_cast<float>(k % 4));
    }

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
    // Flags on gold poles: the cloth hangs from its point along the course, so each point sits near the top of
    // its pole. The start flag stands in front of the ball, where the camera sees it at the start.
    auto flag = [&](const char* name, P3 foot, float clothTop) {
        SurfaceOptions pole;
        pole.place = Xform::Translate(foot);
        AddCylinder(caps, 5, clothTop + 8, 8, true, pole);
        SurfaceOptions knob;
        knob.place = Xform::Translate(foot + P3{0, clothTop + 12, 0});
        AddSphere(caps, {9, 9, 9}, 8, 6, knob);
        point(name, foot + P3{0, clothTop - 75, 0});
    };
    flag("FLAG1", {-205, 0, 130}, 200);
    flag("FLAG2", {-190, finishY, 8950}, 200);
    flag("SMALLFLAG1", {190, finishY, 8950}, 200 - 37.5f);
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

    // Its own look: a warm, strong key light, a lilac fill from the other side and less ambient light, so
    // floors and walls show their shape; a rosy haze for the sky.
    ApplyLook(spec, kFrame,
              {{0.35f, -1.0f, 0.45f}, {1.08f, 0.98f, 0.9f}, {-0.6f, -0.35f, -0.5f}, {0.4f, 0.32f, 0.6f},
               {0.88f, 0.66f, 0.88f}, {0.38f, 0.3f, 0.45f}});
    spec.cellSize = 900;

    kFrame.TurnShape(shape);
    const LevelRules rules = CourseRules(kOwnNames);
    WriteWorld(sink, "levels\\level1", shape, spec, &rules);
}

const bool kRegistered = RegisterLevel("level1", {1, "levels\\level1", kOwnNames}, Build);

}  // namespace
}  // namespace forge
