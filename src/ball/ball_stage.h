// BallStage: what drawing a ball needs from the board that shows it.
//
// The ball layer cannot see the board or the game, so the board hands every ball one stage: the graphics
// device, the loaded meshes, sprites and textures by their resource names, the hamster meshes of each
// character, the level world (for shadows), and a few facts of the race (the board's tick counter, whether
// floating messages are shown, split views, the reflections option, the level's floor height). A missing
// resource is null and is simply not drawn.
#pragma once

#include <string_view>

class Font;
class Graphics;
class Mesh;
class MeshWorld;
class Sprite;
class Texture;

class BallStage {
public:
    virtual ~BallStage() = default;

    // The device everything is drawn with (null: nothing is drawn).
    virtual Graphics* StageGraphics() = 0;
    // A loaded mesh by resource name ("Meshes\\Sphere", "Meshes\\Dizzy" ...), or null.
    virtual Mesh* StageMesh(std::string_view name) = 0;
    // A loaded sprite by resource name ("ballborder.png", "star.png" ...), or null.
    virtual Sprite* StageSprite(std::string_view name) = 0;
    // A loaded texture by name ("shadow.png"), or null.
    virtual Texture* StageTexture(std::string_view name) = 0;
    // The font of the floating messages above the balls, or null.
    virtual Font* MessageFont() = 0;
    // The hamster mesh of a character (0 - 9) at a frame (0 waiting, 1 - 3 trot), or null.
    virtual Mesh* HamsterMesh(int character, int frame) = 0;
    // The level's world (shadows are cast on it), or null.
    virtual MeshWorld* LevelWorld() = 0;

    // The board's tick counter (markers spin with it).
    virtual int BoardTicks() const = 0;
    // False in practice and single races: no floating messages there.
    virtual bool ShowsMessages() const = 0;
    // Views on the screen (1, or 2 for a two-player split).
    virtual int SplitViews() const = 0;
    // The device's reflections option (mirror images on shiny floors).
    virtual bool Reflections() const = 0;
    // The level's floor height (chrome balls' shadows).
    virtual float FloorHeight() const = 0;
};
