// The small worlds the machinery instances: the mouse trap, the secret and
// its unlock pad, the two leaves of the tower trapdoor, the pop-up sign and
// the odd level's lifter. Each is one node; its origin is the named point the
// board places it at, with y = 0 the floor it stands on.
#include "forge.h"
#include "geometry.h"
#include "world_kit.h"

#include <algorithm>

namespace forge {
namespace {

const Mapping kTile{128};

WorldSpec Small()
{
    WorldSpec spec;
    spec.Light({0.3f, -1, 0.4f}, {1, 1, 1});
    return spec;
}

void MouseTrap(ContentSink& sink)
{
    Assembly shape;
    const meshfile::MaterialRecord wood = Colour(0.78f, 0.58f, 0.34f);
    AddBox(shape.Add("BASE", wood), {-50, 0, -35}, {50, 8, 35}, {});
    // The snapping plate: the region that throws the ball back.
    AddBox(shape.Add("N:MOUSETRAP", Colour(0.85f, 0.85f, 0.9f, 1.0f, 0.8f)), {-40, 8, -25}, {40, 11, 25}, {});
    const meshfile::MaterialRecord wire = Colour(0.6f, 0.6f, 0.65f, 1.0f, 1.0f);
    Part& bar = shape.Add("BAR(NOSHADOW)", wire);
    AddBox(bar, {-42, 11, 22}, {42, 15, 26}, {});
    AddBox(bar, {-42, 11, -26}, {-38, 15, 26}, {});
    AddBox(bar, {38, 11, -26}, {42, 15, 26}, {});
    // The bait: a wedge of cheese. It springs the trap too: a ball on the plate rests on the bait or the bars
    // before it reaches the plate itself.
    AddRamp(shape.Add("N:MOUSETRAP", Colour(1, 0.85f, 0.2f)), -10, 10, -12, 8, 26, 11, 11, {});
    WriteWorld(sink, "Levels\\MouseTrap", shape, Small());
}

void Secret(ContentSink& sink)
{
    {
        Assembly shape;
        AddCylinder(shape.Add("PEDESTAL", Textured("purplebrick.png")), 30, 40, 16, true, {});
        meshfile::MaterialRecord gem = Colour(0.3f, 1.0f, 0.6f, 1.0f, 1.0f);
        gem.emissive = {0.2f, 0.5f, 0.3f, 1};
        SurfaceOptions gemPlace;
        gemPlace.place = Xform::Translate({0, 70, 0});
        gemPlace.smooth = false;
        AddSphere(shape.Add("N:SECRET", gem), {18, 26, 18}, 6, 2, gemPlace);
        WriteWorld(sink, "Levels\\Secret", shape, Small());
    }
    {
        Assembly shape;
        meshfile::MaterialRecord glow = Textured("locktile.png");
        glow.emissive = {0.3f, 0.3f, 0.3f, 1};
        // One whole lock picture over the pad (a tiled mapping would cut it where the tiles meet); the
        // sides take the picture's edge.
        Part& pad = shape.Add("N:UNLOCKSECRET", glow);
        AddBox(pad, {-60, 0, -60}, {60, 6, 60}, kTile);
        for (Tri& face : pad.faces)
            for (auto& v : face) {
                v.u = std::clamp((v.x + 60) / 120, 0.0f, 1.0f);
                v.v = std::clamp((60 - v.z) / 120, 0.0f, 1.0f);
            }
        AddBox(shape.Add("RIM", Colour(0.9f, 0.8f, 0.2f, 1, 0.8f)), {-66, 0, -66}, {66, 4, 66}, {});
        WriteWorld(sink, "Levels\\Secret-Unlock", shape, Small());
    }
}

void Trapdoors(ContentSink& sink)
{
    // Two leaves meeting over the hole; each hinges at its outer edge (the
    // board turns leaf 1 about z = -47.5 and leaf 2 about z = +47.5).
    for (int leaf = 0; leaf < 2; ++leaf) {
        Assembly shape;
        const float z0 = leaf == 0 ? 0.0f : -47.5f, z1 = leaf == 0 ? 47.5f : 0.0f;
        AddBox(shape.Add("N:TRAPDOOR", Textured("brownbrick.png")), {-50, -8, z0}, {50, 0, z1}, kTile);
        WriteWorld(sink, leaf == 0 ? "Levels\\Level4-Trapdoor1" : "Levels\\Level4-Trapdoor2", shape, Small());
    }
}

void PopupSign(ContentSink& sink)
{
    // The first part is the face a texture override replaces.
    Assembly shape;
    Part& face = shape.Add("SIGNFACE", Textured("arrow1.png"));
    AddQuad(face, {-60, 60, -4}, {-60, 140, -4}, {60, 140, -4}, {60, 60, -4}, {});
    Part& board = shape.Add("BOARD", Colour(0.95f, 0.95f, 0.9f));
    AddBox(board, {-64, 56, -3}, {64, 144, 3}, {});
    AddCylinder(shape.Add("POST", Colour(0.6f, 0.45f, 0.3f)), 5, 58, 10, true, {});
    WriteWorld(sink, "Levels\\PopupSign", shape, Small());
}

void Lifter(ContentSink& sink)
{
    Assembly shape;
    AddBox(shape.Add("LIFTER", Textured("greyoutlinechecker.png")), {-100, -20, -100}, {100, 0, 100}, kTile);
    AddBox(shape.Add("E:DROPLIFT", Colour(1, 1, 1, 0)), {-90, 0, -90}, {90, 4, 90}, {});
    Part& stripes = shape.Add("EDGE", Colour(1, 0.8f, 0.1f, 1, 0.5f));
    AddBox(stripes, {-104, -24, -104}, {104, -18, 104}, {});
    WriteWorld(sink, "Levels\\Level6-Lifter", shape, Small());
}

const bool kRegistered = RegisterGenerator("shared-worlds", [](ContentSink& sink) {
    MouseTrap(sink);
    Secret(sink);
    Trapdoors(sink);
    PopupSign(sink);
    Lifter(sink);
});

}  // namespace
}  // namespace forge
