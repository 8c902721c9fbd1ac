// The resource loader: kind order after Seal, one item per drawn frame, progress, a single FinishLoad, the
// skip-delay flag, the log lines and step texts, and the objects it makes.
#include <gtest/gtest.h>

#include "app/app.h"
#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/graphics_fixture.h"
#include "graphics/loader_gadget.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"

namespace {

class FinishCountingApp : public App {
public:
    void FinishLoad() override
    {
        App::FinishLoad();
        finishes++;
    }
    int finishes = 0;
};

// Stand-ins for the objects of the layers above: the loader only passes pointers through.
struct FakeObject {
    std::string made;
};

class LoaderTest : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        loader = std::make_unique<LoaderGadget>(&app, &MakeGraphics());
        // The frame budget is measured on this clock; each mesh costs meshMs of it.
        loader->clock = [this] { return now; };
        loader->factories.mesh = [this](const char* name) {
            now += meshMs;
            return Make(std::string("mesh ") + name);
        };
        loader->factories.worldMesh = [this](const char* name) { return Make(std::string("world ") + name); };
        loader->factories.collisionMesh = [this](void* world) {
            return Make("collision of " + (world != nullptr ? static_cast<FakeObject*>(world)->made : "nothing"));
        };
        loader->factories.sound = [this](const char* name, int voices) {
            return Make(std::string("sound ") + name + " x" + std::to_string(voices));
        };
    }

    void TearDown() override
    {
        loader.reset();
        GraphicsFixture::TearDown();
    }

    void* Make(const std::string& what)
    {
        made.push_back(std::make_unique<FakeObject>(FakeObject{what}));
        return made.back().get();
    }

    std::vector<std::string> QueueOrder() const
    {
        std::vector<std::string> order;
        for (int i = 0; i < loader->QueueSize(); ++i) {
            order.push_back(loader->QueuedItem(i)->kind + " " + loader->QueuedItem(i)->name);
        }
        return order;
    }

    // One drawn frame, then one update.
    void Frame()
    {
        loader->Draw(graphics.get());
        loader->Update();
    }

    FinishCountingApp app;
    std::uint32_t now = 1000;
    std::uint32_t meshMs = 20;   // longer than a frame's budget: one mesh a frame
    std::unique_ptr<LoaderGadget> loader;
    std::vector<std::unique_ptr<FakeObject>> made;
};

TEST_F(LoaderTest, SealQueuesTheKindsInTheirFixedOrder)
{
    Texture* a = nullptr;
    Texture* c = nullptr;
    FakeObject* b = nullptr;
    loader->AddTexture(&a, "a", 0);
    loader->AddMesh(&b, "b");
    loader->AddTexture(&c, "c", 0);
    loader->Seal();
    EXPECT_EQ(QueueOrder(), (std::vector<std::string>{"MESH b", "TEX a", "TEX c"}));
}

TEST_F(LoaderTest, EveryKindAndTheDelayAfterItsItem)
{
    void* slot[8] = {};
    Sprite* sprite = nullptr;
    Font* font = nullptr;
    Texture* texture = nullptr;
    loader->AddSound(&slot[0], "sounds\\thwomp", 2);
    loader->AddDelay();
    loader->AddTexture(&texture, "t", 0);
    loader->AddCollisionMesh(&slot[1], &slot[2]);
    loader->AddSprite(&sprite, "s");
    loader->AddWorldMesh(&slot[2], "levels\\one");
    loader->AddMesh(&slot[3], "Meshes\\Sphere");
    loader->AddFont(&font, "fonts\\f");
    loader->AddSound(&slot[4], "sounds\\ding", 1);
    loader->Seal();
    EXPECT_EQ(QueueOrder(), (std::vector<std::string>{"FONT fonts\\f", "WMESH levels\\one", "SPRITE s",
                                                      "MESH Meshes\\Sphere", "TEX t", "BCMESH ", "SOUND sounds\\thwomp",
                                                      "DELAY ", "SOUND sounds\\ding"}));
}

// Items that take a frame's budget or more load one per drawn frame.
TEST_F(LoaderTest, OneItemPerDrawnFrameWithProgressAndOneFinish)
{
    FakeObject* meshes[3] = {};
    loader->AddMesh(&meshes[0], "m0");
    loader->AddMesh(&meshes[1], "m1");
    loader->AddMesh(&meshes[2], "m2");
    loader->Seal();

    for (int i = 0; i < 3; ++i) {
        loader->Update();  // no draw: nothing happens
    }
    EXPECT_EQ(loader->steps, 0);
    EXPECT_EQ(meshes[0], nullptr);

    const float expected[3] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Frame();
        loader->Update();  // a second update without a draw loads nothing more
        EXPECT_FLOAT_EQ(loader->progress, expected[i]);
        ASSERT_NE(meshes[i], nullptr);
        EXPECT_EQ(meshes[i]->made, "mesh m" + std::to_string(i));
        if (i < 2) {
            EXPECT_EQ(meshes[i + 1], nullptr);
            EXPECT_EQ(app.finishes, 0);
            EXPECT_FALSE(loader->killed);
        }
    }
    EXPECT_EQ(app.finishes, 1);
    EXPECT_TRUE(app.loadFinished);
    EXPECT_TRUE(loader->killed);
    EXPECT_STREQ(app.stepText, "LoaderGadget::OK");
    Frame();  // still in the manager until the next update: no second finish
    EXPECT_EQ(app.finishes, 1);
}

// Quick items load together, as many as fit in the frame's budget, in queue order; a slow one ends its frame.
TEST_F(LoaderTest, ItemsFillTheFrameBudgetInOrder)
{
    struct Case {
        std::uint32_t itemMs;
        int budgetMs;
        std::vector<int> loadedAfterEachFrame;
    } cases[] = {
        {3, 10, {4, 8, 9}},    // starts at 0, 3, 6 and 9 ms: four fit
        {0, 10, {9}},          // free items: the whole queue in one frame
        {5, 10, {2, 4, 6, 8, 9}},
        {25, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemMs);
        LoaderGadget::Factories factories = loader->factories;
        loader = std::make_unique<LoaderGadget>(&app, graphics.get());
        loader->factories = factories;
        loader->clock = [this] { return now; };
        app.finishes = 0;
        meshMs = c.itemMs;
        loader->frameBudgetMs = c.budgetMs;
        FakeObject* meshes[9] = {};
        for (int i = 0; i < 9; ++i) {
            loader->AddMesh(&meshes[i], ("m" + std::to_string(i)).c_str());
        }
        loader->Seal();
        std::vector<int> loaded;
        while (!loader->killed && loaded.size() < 20) {
            Frame();
            loaded.push_back(loader->index);
            EXPECT_FLOAT_EQ(loader->progress, static_cast<float>(loader->index) / 9.0f);
        }
        EXPECT_EQ(loaded, c.loadedAfterEachFrame);
        for (int i = 0; i < 9; ++i) {
            ASSERT_NE(meshes[i], nullptr);
            EXPECT_EQ(meshes[i]->made, "mesh m" + std::to_string(i));
        }
        EXPECT_EQ(app.finishes, 1);
    }
}

// Driven by the App's gadget manager as the game drives it: the loader is deleted after it finished.
TEST_F(LoaderTest, GadgetManagerDeletesTheFinishedLoader)
{
    struct WatchedLoader : LoaderGadget {
        WatchedLoader(App* owner, Graphics* target, bool* deleted) : LoaderGadget(owner, target), gone(deleted) {}
        ~WatchedLoader() override { *gone = true; }
        bool* gone;
    };
    bool deleted = false;
    FakeObject* mesh = nullptr;
    auto* managed = new WatchedLoader(&app, graphics.get(), &deleted);
    managed->factories = loader->factories;
    managed->AddMesh(&mesh, "m");
    managed->Seal();
    app.gadgets->Add(managed);
    app.gadgets->UpdateAll();  // no draw yet
    EXPECT_EQ(mesh, nullptr);
    app.gadgets->DrawAll(graphics.get());
    app.gadgets->UpdateAll();  // loads the one item, finishes, and the manager deletes the killed loader
    EXPECT_NE(mesh, nullptr);
    EXPECT_EQ(app.finishes, 1);
    EXPECT_TRUE(deleted);
    app.gadgets->DrawAll(graphics.get());
    app.gadgets->UpdateAll();
    EXPECT_EQ(app.finishes, 1);
}

TEST_F(LoaderTest, EmptyQueueFinishesAtTheFirstUpdateAfterADraw)
{
    loader->Seal();
    loader->Update();
    EXPECT_EQ(app.finishes, 0);
    Frame();
    EXPECT_EQ(app.finishes, 1);
    EXPECT_FLOAT_EQ(loader->progress, 1.0f);
    loader->callFinishLoad = false;
}

TEST_F(LoaderTest, FinishLoadCanBeLeftOut)
{
    loader->callFinishLoad = false;
    loader->Seal();
    Frame();
    EXPECT_EQ(app.finishes, 0);
    EXPECT_TRUE(loader->killed);
}

TEST_F(LoaderTest, CollisionMeshFindsItsWorldLoadedFirst)
{
    FakeObject* world = nullptr;
    FakeObject* collision = nullptr;
    loader->AddCollisionMesh(&collision, &world);  // added before its world: still loads after it
    loader->AddWorldMesh(&world, "levels\\two");
    loader->Seal();
    Frame();
    Frame();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->made, "collision of world levels\\two");
}

TEST_F(LoaderTest, DelayPausesOnlyWithoutTheSkipFlag)
{
    loader->frameBudgetMs = 0;   // one item a frame
    std::vector<int> pauses;
    loader->pause = [&](int milliseconds) { pauses.push_back(milliseconds); };
    bool skip = true;
    loader->skipDelay = &skip;
    for (int i = 0; i < 3; ++i) {
        loader->AddDelay();
    }
    loader->Seal();
    Frame();
    Frame();
    EXPECT_TRUE(pauses.empty());
    skip = false;
    Frame();
    EXPECT_EQ(pauses, std::vector<int>{10});
}

TEST_F(LoaderTest, MakesTexturesSpritesAndFontsAndLogsEachItem)
{
    loader->frameBudgetMs = 0;   // one item a frame, to see the step text while loading
    WriteImage("textures/pic.png", 4, 4);
    FontDescription description;
    description.sheetCount = 1;
    description.glyphs.push_back({'a', 0, 0.0f, 0.0f, 3.0f, 3.0f, 4, 0, 0});
    WriteBytes("fonts/small/font.description", WriteFontDescription(description));
    WriteImage("fonts/small/data0.png", 8, 8);

    Texture* shared = nullptr;
    Texture* sharedAgain = nullptr;
    Texture* own = nullptr;
    Sprite* sprite = nullptr;
    Font* font = nullptr;
    loader->AddTexture(&shared, "pic.png", 0);
    loader->AddTexture(&sharedAgain, "pic.png", 0);
    loader->AddTexture(&own, "pic.png", 1);
    loader->AddSprite(&sprite, "pic.png");
    loader->AddFont(&font, "fonts\\small");
    loader->Seal();
    ClearLog();
    const char* stepWhileLoading = nullptr;
    Frame();
    stepWhileLoading = app.stepText;
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_STREQ(stepWhileLoading, "fonts\\small");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->TextWidth("aa"), 8);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 4);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, sharedAgain);
    EXPECT_NE(own, shared);
    EXPECT_EQ(shared->refCount, 3);  // two shared items and the sprite
    const std::vector<std::string> lines = LogLines();
    for (const char* line : {"Loading: FONT fonts\\small", "Loading: SPRITE pic.png", "Loading: TEX pic.png"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    delete sprite;
    delete font;
}

}  // namespace
