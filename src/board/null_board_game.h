// NullBoardGame: a BoardGame with no resources, no sound, no screens and default settings.
//
// For stand-ins (tests, benchmarks, tools) that run a board without the game: derive from it and override what
// you watch. It keeps the four player slots (player 1 takes part), a practice-free normal-skill tournament race
// 1 with nothing earned and no flags, gives every resource as null, ignores sounds and music, and records
// nothing.
#pragma once

#include <array>

#include "board/board_game.h"

class NullBoardGame : public BoardGame {
public:
    NullBoardGame() {
        for (int i = 0; i < 4; ++i) {
            slots_[static_cast<std::size_t>(i)].index = i;
        }
        slots_[0].inactive = false;
    }

    PlayerSlot& Slot(int index) override { return slots_.at(static_cast<std::size_t>(index)); }
    bool PracticeMode() const override { return false; }
    bool SingleRace() const override { return false; }
    bool PartyMode() const override { return false; }
    bool RumbleMode() const override { return false; }
    int Skill() const override { return 1; }
    bool MirrorMode() const override { return false; }
    int RaceNumber() const override { return 1; }
    // Half on easy, as given on normal, double on hard, for the skill this game answers.
    int SkillScale(int base) const override {
        const int skill = Skill();
        return skill == 0 ? base / 2 : (skill == 2 ? base * 2 : base);
    }
    bool ActionPressed(int) override { return false; }
    bool RetryFlag() const override { return false; }
    bool RightButtonPause() const override { return true; }
    float MouseSensitivity() const override { return 0.5f; }
    bool Flag(std::string_view) const override { return false; }
    void SetFlag(std::string_view) override {}
    int MedalsEarned(int) const override { return 0; }
    SteerReading ReadSteer(int) override { return {}; }
    Graphics* GetGraphics() override { return nullptr; }
    Mesh* FindMesh(std::string_view) override { return nullptr; }
    MeshWorld* FindWorld(std::string_view) override { return nullptr; }
    CollisionMesh* FindCollision(std::string_view) override { return nullptr; }
    Sprite* FindSprite(std::string_view) override { return nullptr; }
    Texture* FindTexture(std::string_view) override { return nullptr; }
    Font* FindFont(std::string_view) override { return nullptr; }
    Mesh* HamsterMesh(int, int) override { return nullptr; }
    void ShowTextureImage(std::string_view, std::string_view) override {}
    void PlaySound(std::string_view, const Vector3*, float) override {}
    void StopAllSounds() override {}
    void SetListeners(int) override {}
    void SetListener(const Vector3&) override {}
    void FadeInSong(std::string_view, float) override {}
    void PlaySong(std::string_view) override {}
    void StopMusic() override {}
    void FadeOutMusic(float) override {}
    App* GetApp() override { return nullptr; }
    GadgetManager* Gadgets() override { return nullptr; }
    void AddScreen(BoardScreen) override {}
    void EndPlay(bool) override {}
    void ShowTitle(bool) override {}
    void NextRace() override {}

protected:
    std::array<PlayerSlot, 4> slots_;
};
