// LoaderGadget: loads a queue of resources in order, as many in each drawn frame as fit in the frame's time,
// so a loading screen drawn by a subclass keeps moving and shows progress while files load.
//
// Items are added by kind, each kind into its own list; Seal() queues the lists in a fixed kind order
// (fonts first, so the loading screen's text can be drawn early; world meshes before the collision meshes
// built from them). Each item names a file and the caller's pointer that receives the created object; the
// objects belong to the caller. When the queue is done the App's FinishLoad runs once and the loader kills
// itself.
//
// After each drawn frame the loader takes the next item, then more while less than frameBudgetMs has passed
// since it began (one item always; an item is never split, so a frame can only be as long as its largest
// item). Texture and sprite images a few items ahead are decoded on worker threads (ImagePrefetch), so the
// loading thread mostly only hands them to the GPU.
//
// Textures, sprites and fonts are made here. Meshes, world meshes, collision meshes and sounds live in
// layers above this one: the game hands in the functions that create them (factories); an item of a kind
// without a factory loads nothing. The loader checks nothing itself: a resource whose file is missing is
// created in its failed state by its own class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/gadget.h"
#include "app/pointer_list.h"

class Font;
class Graphics;
class ImagePrefetch;
class Sprite;
class Texture;

struct LoaderItem {
    std::string kind;
    std::string name;
    void** destination = nullptr;  // receives the created object
    void** source = nullptr;       // "BCMESH": where the mesh world is stored
    bool shared = true;
    int voices = 0;
};

class LoaderGadget : public Gadget {
public:
    // Creators for the kinds of the layers above; each returns the new object (or null).
    struct Factories {
        std::function<void*(const char* name)> mesh;
        std::function<void*(const char* name)> worldMesh;
        std::function<void*(void* worldMesh)> collisionMesh;
        std::function<void*(const char* name, int voices)> sound;
    };

    // graphics null: the App's drawing target.
    explicit LoaderGadget(App* owner, Graphics* graphics = nullptr);
    // Frees the items, not the objects created.
    ~LoaderGadget() override;

    // After a draw: loads the next items (as many as fit in frameBudgetMs, at least one), advances the
    // progress, and finishes after the last one.
    void Update() override;
    // Marks that a frame was drawn; a subclass draws its screen, then calls this.
    void Draw(Graphics* graphics) override;

    // flag 0 shares the texture with other users of the same name.
    virtual void AddTexture(Texture** destination, const char* name, int flag);
    virtual void AddMesh(void** destination, const char* name);
    virtual void AddWorldMesh(void** destination, const char* name);
    virtual void AddCollisionMesh(void** destination, void** source);
    virtual void AddSprite(Sprite** destination, const char* name);
    virtual void AddFont(Font** destination, const char* name);
    virtual void AddSound(void** destination, const char* name, int voices);
    // A 10 ms pause right after the item added last (in that item's kind list).
    virtual void AddDelay();
    // "LoaderGadget::OK", the App's FinishLoad when callFinishLoad, then Kill.
    virtual void Finished();
    virtual void LoadItem(LoaderItem* item);

    // Typed forms for the kinds of the layers above.
    template <class T>
    void AddMesh(T** destination, const char* name) { AddMesh(reinterpret_cast<void**>(destination), name); }
    template <class T>
    void AddWorldMesh(T** destination, const char* name) { AddWorldMesh(reinterpret_cast<void**>(destination), name); }
    template <class T, class W>
    void AddCollisionMesh(T** destination, W** source)
    {
        AddCollisionMesh(reinterpret_cast<void**>(destination), reinterpret_cast<void**>(source));
    }
    template <class T>
    void AddSound(T** destination, const char* name, int voices)
    {
        AddSound(reinterpret_cast<void**>(destination), name, voices);
    }

    // Queues the kind lists: FONT, WMESH, SPRITE, MESH, TEX, BCMESH, SOUND. Called once, after adding.
    void Seal();
    int QueueSize() const { return queue.Count(); }
    LoaderItem* QueuedItem(int at) const { return queue.Get<LoaderItem>(at); }

    Factories factories;
    // The game's skip-delay flag: while it is set, "DELAY" items do not pause. Null: never set.
    const bool* skipDelay = nullptr;
    Graphics* graphics = nullptr;
    // How a "DELAY" item pauses (milliseconds); a sleep unless replaced.
    std::function<void(int milliseconds)> pause;
    // The millisecond clock the frame budget is measured on; the platform's tick unless replaced.
    std::function<std::uint32_t()> clock;
    // Loading time one drawn frame may take: with the loading screen's own drawing the frame stays within
    // about one frame interval at 75 a second.
    int frameBudgetMs = 10;
    // Image decoding ahead of the queue; workers for this machine unless set to 0 before the first update.
    int prefetchWorkers = -1;
    // How many items ahead of the next one have their images decoded.
    static constexpr int kPrefetchAhead = 12;

    int index = 0;
    PointerList queue;
    PointerList soundList;
    PointerList fontList;
    PointerList spriteList;
    PointerList collisionMeshList;
    PointerList worldMeshList;
    PointerList meshList;
    PointerList textureList;
    PointerList unusedList;
    PointerList* currentList = nullptr;
    float progress = 0.0f;
    int steps = 0;
    bool callFinishLoad = true;
    bool frameDrawn = false;

private:
    LoaderItem* AddItem(PointerList& list, const char* kind, const char* name, void** destination);
    Graphics* DrawingTarget();
    // Asks for the images of the texture and sprite items up to kPrefetchAhead beyond index.
    void Prefetch();
    void StopPrefetch();

    bool finishCalled_ = false;
    std::unique_ptr<ImagePrefetch> prefetch_;
    int prefetched_ = 0;  // items before this one were offered to the prefetcher
};
