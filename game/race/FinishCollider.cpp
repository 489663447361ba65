/*
 * Marks racers as finished once their x lies beyond the line's. The first Update only copies the
 * roster into tmpAvatars; later ones call SetFinishAction on waiting racers past the line and drop
 * them from the list.
 */
#include "game/race/FinishCollider.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"

#include <algorithm>
#include <exception>

ENGINE_REGISTER(FinishCollider);

void FinishCollider::Reflect(engine::ClassBuilder<engine::Component>&) {}

void FinishCollider::Update() {
    if (!started_) {
        // Racers that join the roster later are never marked here.
        started_ = true;
        if (PhotonController::IsExist())
            for (CharAvatar* racer : PhotonController::Instance()->Racers()) tmpAvatars.emplace_back(racer);
        return;
    }
    cacheToRemove.clear();
    // A failure of one racer's finish leaves the rest for the next frame.
    try {
        const float lineX = transform()->position().x;
        for (const engine::Ref<CharAvatar>& ref : tmpAvatars) {
            CharAvatar* racer = ref.get();
            if (!racer || racer->transform()->position().x <= lineX || racer->finishPlace >= 0) continue;
            racer->SetFinishAction();
            cacheToRemove.push_back(ref);
        }
    } catch (const std::exception&) {
    }
    // Removal waits until the loop is over, as erasing inside it would invalidate its iterators.
    // Racers marked before an exception are dropped too.
    for (const engine::Ref<CharAvatar>& done : cacheToRemove)
        std::erase_if(tmpAvatars, [&](const engine::Ref<CharAvatar>& r) { return r.get() == done.get(); });
}
