// The resource loader; see loader_gadget.h.
#include "graphics/loader_gadget.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/app.h"
#include "app/debug_log.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/image_prefetch.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "platform/clock.h"

LoaderGadget::LoaderGadget(App* owner, Graphics* drawingTarget) : Gadget(owner), graphics(drawingTarget)
{
    name = "LoaderGadget";
    pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    clock = [] { return platform::TickCount(); };
}

LoaderGadget::~LoaderGadget()
{
    // The workers are joined and the pointer lent to Graphics is withdrawn first. After Finished
    // has run this does nothing.
    StopPrefetch();
    for (PointerList* list : {&soundList, &fontList, &spriteList, &collisionMeshList, &worldMeshList, &meshList,
                              &textureList, &unusedList}) {
        for (int i = 0; i < list->Count(); ++i) {
            delete list->Get<LoaderItem>(i);
        }
        list->Clear();
    }
    // The queue holds the same pointers as the kind lists, whose items were deleted above, so it
    // must not delete them again.
    queue.Clear();
}

Graphics* LoaderGadget::DrawingTarget()
{
    // Looked up on first need and then kept, so a loader can be built before the App has its
    // graphics. The result stays null until then, and callers must test it.
    if (graphics == nullptr && app != nullptr && app->graphics != nullptr) {
        graphics = app->graphics->DrawTarget();
    }
    return graphics;
}

LoaderItem* LoaderGadget::AddItem(PointerList& list, const char* kind, const char* itemName, void** destination)
{
    auto* item = new LoaderItem;
    item->kind = kind;
    item->name = itemName != nullptr ? itemName : "";
    item->destination = destination;
    list.Add(item);
    // AddDelay appends to this list, so each added item moves the place where the next delay will
    // go.
    currentList = &list;
    return item;
}

void LoaderGadget::AddTexture(Texture** destination, const char* itemName, int flag)
{
    // The flag is inverted here: 0 means shared, any other value asks for an unshared texture.
    AddItem(textureList, "TEX", itemName, reinterpret_cast<void**>(destination))->shared = flag == 0;
}

void LoaderGadget::AddMesh(void** destination, const char* itemName) { AddItem(meshList, "MESH", itemName, destination); }

void LoaderGadget::AddWorldMesh(void** destination, const char* itemName)
{
    AddItem(worldMeshList, "WMESH", itemName, destination);
}

void LoaderGadget::AddCollisionMesh(void** destination, void** source)
{
    AddItem(collisionMeshList, "BCMESH", "", destination)->source = source;
}

void LoaderGadget::AddSprite(Sprite** destination, const char* itemName)
{
    AddItem(spriteList, "SPRITE", itemName, reinterpret_cast<void**>(destination));
}

void LoaderGadget::AddFont(Font** destination, const char* itemName)
{
    AddItem(fontList, "FONT", itemName, reinterpret_cast<void**>(destination));
}

void LoaderGadget::AddSound(void** destination, const char* itemName, int voices)
{
    AddItem(soundList, "SOUND", itemName, destination)->voices = voices;
}

void LoaderGadget::AddDelay()
{
    // Before any other item there is no kind list to follow; the pause then opens the textures.
    PointerList& list = currentList != nullptr ? *currentList : textureList;
    // Being in the same kind list, the delay keeps its place when Seal joins the lists: texture A,
    // delay, texture B are queued in that order.
    AddItem(list, "DELAY", "", nullptr);
}

void LoaderGadget::Seal()
{
    for (PointerList* list : {&fontList, &worldMeshList, &spriteList, &meshList, &textureList, &collisionMeshList,
                              &soundList}) {
        queue.AppendAll(*list);
    }
}

void LoaderGadget::Draw(Graphics* /*drawingTarget*/) { frameDrawn = true; }

void LoaderGadget::Update()
{
    // Several updates without a draw between them load one batch, not several, so the screen is
    // shown between batches.
    if (!frameDrawn) {
        return;
    }
    frameDrawn = false;
    steps++;
    const int size = queue.Count();
    const std::uint32_t start = clock ? clock() : 0;
    while (index < size) {
        // Runs before each load so that the item about to be loaded has been requested too, and
        // the window moves on with index.
        Prefetch();
        LoadItem(queue.Get<LoaderItem>(index));
        index++;
        // Tested after the load, so one item is loaded even with a zero budget; without a clock it
        // is exactly one. The signed difference survives the clock's wrap: from 0xFFFFFFFA to
        // 0x00000004 is 10 ms, which ends a batch under the default budget.
        if (!clock || static_cast<std::int32_t>(clock() - start) >= frameBudgetMs) {
            break;
        }
    }
    // Requests the item that the last step of index brought into the window, so workers can decode
    // it while the next frame is drawn.
    Prefetch();
    // An empty queue counts as done at once (progress 1, finished at the first update after a draw);
    // Finished runs once however many updates follow before the loader is removed.
    progress = size > 0 ? static_cast<float>(index) / static_cast<float>(size) : 1.0f;
    if (index >= size && !finishCalled_) {
        finishCalled_ = true;
        Finished();
    }
}

void LoaderGadget::Prefetch()
{
    Graphics* target = DrawingTarget();
    if (target == nullptr || prefetchWorkers == 0 || target->Device() == nullptr) {
        return;
    }
    if (!prefetch_) {
        // Made once, on the first call with a device; later changes to a non-zero prefetchWorkers
        // have no effect. A negative value takes the machine's count.
        prefetch_ = std::make_unique<ImagePrefetch>(prefetchWorkers < 0 ? ImagePrefetch::WorkersForThisMachine()
                                                                        : prefetchWorkers);
        // Graphics only borrows this pointer. prefetch_ owns the object, and StopPrefetch must
        // clear the pointer before freeing it.
        target->imagePrefetch = prefetch_.get();
    }
    const int end = std::min(queue.Count(), index + kPrefetchAhead);
    // prefetched_ keeps an item from being offered twice. With index 4 in a long queue, items 4 to
    // 15 are requested; at index 5 the end becomes 17 and only item 16 is new. The max skips items
    // that were loaded before prefetching could start.
    for (prefetched_ = std::max(prefetched_, index); prefetched_ < end; ++prefetched_) {
        const LoaderItem* item = queue.Get<LoaderItem>(prefetched_);
        if (item->kind == "TEX" || item->kind == "SPRITE") {
            prefetch_->Request(target->optionText, item->name);
        }
    }
}

void LoaderGadget::StopPrefetch()
{
    // Cleared only if it still points to this loader's prefetcher, so one set by another loader is
    // left alone.
    if (prefetch_ && graphics != nullptr && graphics->imagePrefetch == prefetch_.get()) {
        graphics->imagePrefetch = nullptr;
    }
    if (prefetch_) {
        // Destroying the prefetcher joins its workers, so this can block until the decodes now
        // running are finished.
        prefetch_.reset();
        // The workers' decoded images were freed in their own allocation arenas; give those pages back.
        malloc_trim(0);
    }
}

void LoaderGadget::Finished()
{
    // Done before FinishLoad, so the worker threads and untaken images are gone when the game
    // carries on. callFinishLoad skips only the App's call; the step text is still set and the
    // loader still kills itself.
    StopPrefetch();
    if (app != nullptr) {
        app->stepText = "LoaderGadget::OK";
        if (callFinishLoad) {
            app->FinishLoad();
        }
    }
    Kill();
}

void LoaderGadget::LoadItem(LoaderItem* item)
{
    if (item == nullptr) {
        return;
    }
    gDebugLog.Log("Loading: %s %s", item->kind.c_str(), item->name.c_str());
    if (app != nullptr) {
        app->stepText = item->name.c_str();
    }
    // Called only when the item's creator is available. Without a drawing target or factory the
    // caller's pointer keeps its old value rather than becoming null, so callers should initialise
    // it.
    auto store = [item](void* created) {
        if (item->destination != nullptr) {
            *item->destination = created;
        }
    };
    const std::string& kind = item->kind;
    Graphics* target = DrawingTarget();
    if (kind == "TEX") {
        if (target != nullptr) {
            store(target->LoadTexture(item->name.c_str(), item->shared));
        }
    } else if (kind == "SPRITE") {
        if (target != nullptr) {
            store(new Sprite(target, item->name.c_str()));
        }
    } else if (kind == "FONT") {
        if (target != nullptr) {
            store(new Font(target, item->name.c_str()));
        }
    } else if (kind == "MESH") {
        if (factories.mesh) {
            store(factories.mesh(item->name.c_str()));
        }
    } else if (kind == "WMESH") {
        if (factories.worldMesh) {
            store(factories.worldMesh(item->name.c_str()));
        }
    } else if (kind == "BCMESH") {
        if (factories.collisionMesh) {
            // The source pointer is read now, not when the item was added, because the world mesh
            // it refers to is stored by an earlier item of the same queue.
            store(factories.collisionMesh(item->source != nullptr ? *item->source : nullptr));
        }
    } else if (kind == "SOUND") {
        if (factories.sound) {
            store(factories.sound(item->name.c_str(), item->voices));
        }
    } else if (kind == "DELAY") {
        // The flag is read as each delay is reached, so setting it during loading skips the delays
        // that remain. The pause runs on the loading thread and counts against the frame budget.
        if ((skipDelay == nullptr || !*skipDelay) && pause) {
            pause(10);
        }
    }
}
