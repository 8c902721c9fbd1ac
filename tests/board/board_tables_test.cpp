// The tables boards are built from: the generic region rules and their order, a level's own rules before them,
// machinery rows (the last match decides, skill conditions), and a race board made from its catalogue row
// (extra meshes, the random start, the race factory and which races are built).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "board/machinery/registry.h"
#include "board/race_board.h"
#include "board/regions/generic_rules.h"
#include "board_fixture.h"
#include "math/random.h"
#include "platform/paths.h"
#include "world/collision_mesh.h"

namespace {

// A level with rules of its own: a replacing "E:LIMIT" that only acts on a ball whose gravity runs along x,
// and an "E:JUMP" that acts before the generic one.
class RuledBoard : public Board {
public:
    explicit RuledBoard(BoardGame* game) : Board(game) {}
    // The level's own table goes first, and the generic handling runs only if ApplyRegionRules
    // returns true. A name matched by a Flow::Stop row ends here, while one matched by a
    // Flow::Continue row goes on to Board::OnRegion.
    void OnRegion(Ball& ball, const TouchRecord& touch) override {
        if (ApplyRegionRules(*this, kRules, RegionHit{ball, touch, touch.object->name})) {
            Board::OnRegion(ball, touch);
        }
    }
    static bool GravityAlongX(const RuledBoard&, const RegionHit& hit) { return hit.ball.gravityAxis == 1; }
    static void LeaveCourse(RuledBoard& board, const RegionHit& hit) {
        // fallingOut is left alone here, so the test can read from it whether the generic rule ran
        // as well.
        hit.ball.inPlay = false;
        ++board.limits;
    }
    static void Spring(RuledBoard& board, const RegionHit&) { board.game->PlaySound("sounds\\spring", nullptr, 1); }
    // Columns are match kind, word, condition, action and flow. A null condition lets the action
    // run on every match. Flow::Stop holds for a matching name even when the condition refuses the
    // action.
    static constexpr RegionRule<RuledBoard> kRules[] = {
        {RegionMatch::Exact, "E:LIMIT", GravityAlongX, LeaveCourse, Flow::Stop},
        {RegionMatch::Exact, "E:JUMP", nullptr, Spring, Flow::Continue},
    };
    int limits = 0;
};

// The object lives on this function's stack, so touch.object is valid just for the length of the
// OnRegion call.
void Touch(Board& board, Ball& ball, const std::string& name) {
    CollisionObject object;
    object.SetName(name);
    TouchRecord touch;
    touch.object = &object;
    board.OnRegion(ball, touch);
}

}  // namespace

TEST(RegionRuleTables, TheGenericRulesKeepTheirOrder) {
    // Several rules may act on one touch; they act in this order.
    const std::pair<RegionMatch, const char*> expected[] = {
        {RegionMatch::Prefix, "N:SECRET"},     {RegionMatch::Prefix, "N:UNLOCKSECRET"},
        {RegionMatch::Prefix, "E:NODIZZY"},    {RegionMatch::Prefix, "E:SAFESWITCH"},
        {RegionMatch::Exact, "E:LIMIT"},       {RegionMatch::Exact, "E:BREAK"},
        {RegionMatch::Exact, "E:JUMP"},        {RegionMatch::Prefix, "E:ACTION"},
        {RegionMatch::Prefix, "E:TRAJECTORY"}, {RegionMatch::Exact, "N:NOCONTROL"},
        {RegionMatch::Exact, "N:WATER"},       {RegionMatch::Exact, "N:TARPIT"},
        {RegionMatch::AnyKind, "DROPIN"},      {RegionMatch::AnyKind, "PIPEBONK"},
        {RegionMatch::AnyKind, "POPOUT"},      {RegionMatch::AnyKind, "ZIP"},
        {RegionMatch::ExactCase, "N:GOAL"},    {RegionMatch::ExactCase, "N:MOUSETRAP"},
    };
    const auto rules = GenericRegionRules();
    // The sizes must agree before the loop, which indexes both tables with one counter.
    ASSERT_EQ(rules.size(), std::size(expected));
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].match, expected[i].first) << i;
        EXPECT_EQ(rules[i].word, expected[i].second) << i;
    }
}

TEST(RegionRuleTables, NamesMatchByTheirKind) {
    struct Case {
        RegionMatch match;
        const char* word;
        const char* name;
        bool matches;
    };
    // Exact and Prefix ignore case, ExactCase does not. AnyKind takes the word after "E:" or "N:"
    // in either case, but the kind must be there and nothing may follow the word, so "ZIP" and
    // "N:ZIPPY" both fail. "E:ACTIO" fails because a prefix rule needs its whole word at the start
    // of the name.
    const Case cases[] = {
        {RegionMatch::Exact, "E:LIMIT", "e:Limit", true},      {RegionMatch::Exact, "E:LIMIT", "E:LIMITX", false},
        {RegionMatch::Prefix, "E:ACTION", "e:action<ONCE>yes</ONCE>", true},
        {RegionMatch::Prefix, "E:ACTION", "E:ACTIO", false},   {RegionMatch::ExactCase, "N:GOAL", "N:GOAL", true},
        {RegionMatch::ExactCase, "N:GOAL", "n:GOAL", false},   {RegionMatch::AnyKind, "ZIP", "E:zip", true},
        {RegionMatch::AnyKind, "ZIP", "N:ZIP", true},          {RegionMatch::AnyKind, "ZIP", "ZIP", false},
        {RegionMatch::AnyKind, "ZIP", "N:ZIPPY", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RegionMatches(c.match, c.word, c.name), c.matches) << c.word << " " << c.name;
}

TEST(RegionRuleTables, ALevelsRulesActFirstAndAReplacingRuleKeepsTheGenericOneOut) {
    FakeGame game;
    RuledBoard board(&game);
    // The balls are placed before slot 0's ball is dereferenced below.
    board.PlaceBalls();
    Ball& ball = *game.slots[0].ball;

    // Gravity along y: the level's "E:LIMIT" does not act, and it still keeps the generic one out.
    Touch(board, ball, "E:LIMIT");
    EXPECT_EQ(board.limits, 0);
    EXPECT_TRUE(ball.inPlay);
    EXPECT_FALSE(ball.fallingOut);
    // Axis 1 satisfies GravityAlongX, so the same touch now reaches LeaveCourse and limits goes
    // from 0 to 1.
    ball.gravityAxis = 1;
    Touch(board, ball, "E:LIMIT");
    EXPECT_EQ(board.limits, 1);
    EXPECT_FALSE(ball.fallingOut) << "the generic rule ran after a replacing level rule";

    // The level's "E:JUMP" acts, then the generic jump.
    Touch(board, ball, "E:JUMP");
    // The count covers the whole test, so it also shows that neither "E:LIMIT" touch played a
    // sound. The ball is already out of play here, and the jump rules still act on it.
    ASSERT_EQ(game.sounds.size(), 2u);
    EXPECT_EQ(game.sounds[0], "sounds\\spring");
    EXPECT_EQ(game.sounds[1], "sounds\\fwing");
}

namespace {

struct RowHost {
    std::vector<std::string> made;
    // Each call is noted as "kind:point", so a case can tell which row's maker ran and that no
    // other did.
    static std::unique_ptr<LevelObject> Make(RowHost& host, const NamedPoint& point, const char* kind) {
        host.made.push_back(std::string(kind) + ":" + point.name);
        return std::make_unique<LevelObject>(nullptr, point.position);
    }
    static std::unique_ptr<LevelObject> Saw(RowHost& host, const NamedPoint& p) { return Make(host, p, "saw"); }
    static std::unique_ptr<LevelObject> Path(RowHost& host, const NamedPoint& p) { return Make(host, p, "path"); }
    static std::unique_ptr<LevelObject> Lift(RowHost& host, const NamedPoint& p) { return Make(host, p, "lift"); }
};

// The two "SAW" rows overlap on purpose: a point named exactly "SAW" matches both, and the later
// one decides. Swapping them would let the prefix row win for that name at every skill.
constexpr MachineRow<RowHost> kRows[] = {
    {"SAW", PointMatch::Prefix, SkillNeed::Any, RowHost::Saw},
    {"SAW", PointMatch::Whole, SkillNeed::NotEasy, RowHost::Path},
    {"LIFTER", PointMatch::Prefix, SkillNeed::Any, RowHost::Lift},
};

}  // namespace

TEST(MachineryRows, TheLastMatchingRowDecidesAndItsSkillConditionHolds) {
    struct Case {
        const char* point;
        int skill;
        const char* made;  // null: nothing
    };
    // "SAW" at skill 0 makes nothing: its last matching row wants NotEasy, and the earlier row
    // that would accept any skill is not tried instead. "SAWBLADE1" matches just the prefix row.
    // "LIFT" is shorter than "LIFTER", and "XSAW" does not begin with "SAW".
    const Case cases[] = {
        {"SAWBLADE1", 0, "saw:SAWBLADE1"}, {"saw", 1, "path:saw"}, {"SAW", 0, nullptr},
        {"Lifter150", 0, "lift:Lifter150"}, {"LIFT", 2, nullptr},  {"XSAW", 2, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh host for each case keeps earlier entries out of the count below.
        RowHost host;
        NamedPoint point;
        point.name = c.point;
        std::unique_ptr<LevelObject> object = CreateFromRows(host, kRows, point, c.skill);
        EXPECT_EQ(object != nullptr, c.made != nullptr) << c.point;
        if (c.made != nullptr) {
            ASSERT_EQ(host.made.size(), 1u);
            EXPECT_EQ(host.made[0], c.made);
        } else {
            // No maker may have been called at all; a null result alone would not show that.
            EXPECT_TRUE(host.made.empty()) << c.point;
        }
    }
}

TEST(RaceBoardRows, OnlyARowWithTheRandomStartPutsOnePlayerOnASecondStartPoint) {
    LevelSpec spec;
    // Each start point has its own x (0, -100 and 100), so the ball's x alone tells which one was
    // used.
    spec.points = {{"START1-1", {0, 0, 0}, {}, {}}, {"START2-1", {-100, 0, 0}, {}, {}},
                   {"START2-2", {100, 0, 0}, {}, {}}};
    for (int race : {1, 2, 5}) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            // The generator is global, so it is seeded before each board to make the choice
            // repeatable.
            gRandom.Seed(seed);
            FakeGame game;
            game.race = race;
            TestBoard board(&game);
            // The catalogue row carries the random-start setting, so it is applied before the
            // balls are placed.
            board.ApplyCatalogue(*FindRace(race));
            board.SetLevel(BuildLevel(spec));
            board.PlaceBalls();
            const float x = game.slots[0].ball->position.x;
            if (FindRace(race)->randomStart) {
                // Either second-player point is accepted; the four seeds are not required to reach
                // both.
                EXPECT_TRUE(x == -100.0f || x == 100.0f) << race;
            } else {
                EXPECT_EQ(x, 0.0f) << race;
            }
        }
    }
    // The expectation in the loop is read from the row itself, so these two checks pin which rows
    // carry the flag.
    EXPECT_TRUE(FindRace(5)->randomStart);
    EXPECT_FALSE(FindRace(1)->randomStart);
}

class RaceBoardContent : public ContentTest {};

TEST_F(RaceBoardContent, TheFactoryMakesTheBuiltRacesTheirLevelsAreInTheContentAndExtraMeshesLoadByKind) {
    FakeGame game;
    // Races are numbered from 1 to kRaceCount, and a number just outside either end gives null.
    EXPECT_EQ(MakeRaceBoard(0, &game), nullptr);
    EXPECT_EQ(MakeRaceBoard(kRaceCount + 1, &game), nullptr);
    std::unique_ptr<Board> warmUp = MakeRaceBoard(1, &game);
    ASSERT_NE(warmUp, nullptr);
    EXPECT_STREQ(warmUp->name, "Board (Warm-Up)");
    EXPECT_TRUE(RaceBoardBuilt(1));
    EXPECT_FALSE(RaceBoardBuilt(0));
    // Every race with a board has its level in the content, and the factory makes exactly those.
    for (int race = 1; race <= kRaceCount; ++race) {
        std::unique_ptr<Board> board = MakeRaceBoard(race, &game);
        EXPECT_EQ(board != nullptr, RaceBoardBuilt(race)) << race;
        if (RaceBoardBuilt(race)) {
            // The row's levelFile has no extension, so it is added here. An empty path means the
            // level was not found.
            EXPECT_FALSE(
                platform::ResolveUnder(QUORBIT_CONTENT_DIR, std::string(FindRace(race)->levelFile) + ".meshworld").empty())
                << race;
        }
    }

    // A Collide extra gives a world and a collision mesh, a World extra just a world, and a Model
    // extra just a model. The lookups below use other letter case than these names, so they must
    // ignore case.
    static constexpr ExtraMesh kExtras[] = {{"levels\\mousetrap", ExtraMesh::Kind::Collide},
                                            {"Levels\\PopupSign", ExtraMesh::Kind::World},
                                            {"Meshes\\mousetrapshadow", ExtraMesh::Kind::Model}};
    // A copy of the row is changed, which leaves the catalogue's own entry as it was.
    RaceInfo row = *FindRace(1);
    row.extraMeshes = kExtras;
    RaceBoard board(&game, row);
    ASSERT_NE(board.ExtraWorld("LEVELS\\MouseTrap"), nullptr);
    ASSERT_NE(board.ExtraCollision("Levels\\MouseTrap"), nullptr);
    EXPECT_NE(board.ExtraWorld("Levels\\PopupSign"), nullptr);
    EXPECT_EQ(board.ExtraCollision("Levels\\PopupSign"), nullptr);
    EXPECT_NE(board.ExtraModel("Meshes\\mousetrapshadow"), nullptr);
    EXPECT_EQ(board.ExtraWorld("Meshes\\mousetrapshadow"), nullptr);
    EXPECT_EQ(board.ExtraWorld("Levels\\Nothing"), nullptr);

    // The collision mesh of a Collide extra follows its world: a ray straight down finds the trap's top only
    // where the world has been moved to.
    MeshWorld& trap = *board.ExtraWorld("Levels\\MouseTrap");
    CollisionMesh& collision = *board.ExtraCollision("Levels\\MouseTrap");
    // The ray starts at height 500 and points down. A result at or below -1000 is read as a miss.
    auto hits = [&](float x) {
        return collision.RayCast(Vector3(x, 500.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 1.0f).y > -1000.0f;
    };
    EXPECT_TRUE(hits(0.0f));
    Matrix moved;
    moved.Translate(5000.0f, 0.0f, 0.0f);
    // Just the world's transform changes and the collision mesh is told nothing, so the next two
    // casts show that it uses the world's current placement.
    trap.Transform()->SetFrom(moved);
    EXPECT_FALSE(hits(0.0f));
    EXPECT_TRUE(hits(5000.0f));
}
