/*
 * Sorts each press on the list into a vertical slide, a horizontal swipe or a tap. OnPointerDown
 * records the start, and Update collects movement until one direction wins, then moves the list or
 * releases the swipe through allowScreenSlide_. OnPointerUp turns a slide into a glide, which
 * Update carries on within the bounds. OnPointerClick acts last and relies on wasSwiping from
 * OnPointerUp and on startMenuPos from the press.
 */
#include "game/menus/CustomScroller.h"
#include "game/menus/ShopCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/GUIController.h"
#include "game/menus/MainMenu.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(CustomScroller);

void CustomScroller::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("lerping", &CustomScroller::lerping)
        .Field("quickStartFactor", &CustomScroller::quickStartFactor)
        .Field("yPreferFactor", &CustomScroller::yPreferFactor)
        .Field("maxCheckTime", &CustomScroller::maxCheckTime)
        .Field("allowingTapShift", &CustomScroller::allowingTapShift)
        .Field("upBorederLim", &CustomScroller::upBorederLim)
        .Field("downBorederLim", &CustomScroller::downBorederLim);
}

// The mouse position is the fallback; a touch with the pressing finger's id replaces it. With no
// interface camera the result stays in screen pixels instead of world units.
engine::Vector2 CustomScroller::PointerWorld() const {
    if (pointerInWorld) return pointerInWorld();
    engine::Vector2 screen{engine::Input::mousePosition().x, engine::Input::mousePosition().y};
    for (const engine::Touch& t : engine::Input::touches())
        if (t.fingerId == pointerId_) screen = t.position;
    const GUIController* gui = GUIController::IsExist() ? GUIController::Instance() : nullptr;
    if (!gui || !gui->guiCamera) return screen;
    const engine::Vector3 w = gui->guiCamera->ScreenToWorldPoint({screen.x, screen.y, 10.0f});
    return {w.x, w.y};
}

engine::Vector2 CustomScroller::ListPos() const {
    const engine::Vector3 p = transform()->position();
    return {p.x, p.y};
}

void CustomScroller::SetListY(float y) {
    engine::Vector3 p = transform()->position();
    p.y = y;
    transform()->SetPosition(p);
}

// Leaves isSlidingEnd alone, so a glide still under way goes on until this press is decided as a
// slide or released.
void CustomScroller::OnPointerDown(engine::PointerEventData& eventData) {
    pointerId_ = eventData.pointerId;
    isSliding = false;
    pressTime = 0.0f;
    slidingTime = 0.0f;
    isPressed = true;
    totalChange = {};
    startPos = PointerWorld();
    startMenuPos = ListPos();
    allowScreenSlide_ = false;
    wasSwiping = false;
}

void CustomScroller::OnPointerUp(engine::PointerEventData&) {
    // Must be worked out before the flags below are reset. An undecided tap still has isPressed
    // set, so only a press that Update already gave to the carousel counts as a swipe.
    wasSwiping = allowScreenSlide_ && !isSliding && !isPressed;
    // Only a slide leads to a glide; releasing a plain tap also stops a glide left from before.
    isSlidingEnd = isSliding;
    isPressed = false;
    pressTime = 0.0f;
    allowScreenSlide_ = true;
    isSliding = false;
}

void CustomScroller::OnPointerClick(engine::PointerEventData&) {
    if (wasSwiping) return;
    if (MainMenu* menu = AbstractMenu::GetMainMenu(); menu && menu->isForceSwipe()) return;
    // The list itself must have stayed almost still since the press; the finger's own movement is
    // not tested here.
    if (!(std::abs(startMenuPos.y - ListPos().y) < allowingTapShift)) return;
    const engine::Vector2 world = PointerWorld();
    const engine::Vector3 q = transform()->InverseTransformPoint({world.x, world.y, transform()->position().z});
    engine::GameObject* best = nullptr;
    float bestDistance = 2147483648.0f;
    for (engine::Transform* child : transform()->children()) {
        auto* rt = dynamic_cast<engine::RectTransform*>(child);
        const float half = rt ? rt->rect().height * 0.5f : 0.0f;
        const engine::Vector3 lp = child->localPosition();
        // The child's local position is taken as its top edge, so half the height is subtracted to
        // measure to the middle: a card at -100 that is 40 high is measured at -120.
        const float dx = q.x - lp.x, dy = q.y - (lp.y - half);
        const float d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = child->gameObject();
        }
    }
    // An empty list has no nearest child. If the nearest child has no ShopCard, the tap does
    // nothing; the next nearest is not tried.
    if (!best) return;
    if (auto* card = best->GetComponent<ShopCard>()) card->OnPress();
}

void CustomScroller::Update() {
    const float dt = engine::Time::deltaTime();
    if (isPressed) {
        const engine::Vector2 m = PointerWorld();
        // Adds up the offset from the start on every frame, so holding still off the start point
        // counts too: a finger resting 0.12 away passes the 0.3 threshold on the third frame.
        totalChange += engine::Vector2{std::abs(m.x - startPos.x), std::abs(m.y - startPos.y)};
        pressTime += dt;
        if (totalChange.magnitude() > 0.3f) {
            const float ax = std::abs(totalChange.x), ay = std::abs(totalChange.y);
            // With the default factors, sums of 0.3 across and 0.25 along start a slide, since
            // 0.25 > 0.3 / 1.5. With 0.15 along, the press becomes a swipe, since 0.3 > 0.15 *
            // 1.5.
            if ((pressTime > maxCheckTime && ay > ax * yPreferFactor) || ay > ax / quickStartFactor) {
                isPressed = false;
                isSliding = true;
                allowScreenSlide_ = false;
                // Both anchors are taken again here, so the list does not jump by the distance the
                // finger covered while the press was undecided.
                startPos = m;
                startMenuPos = ListPos();
            } else if (pressTime > maxCheckTime || ax > ay * quickStartFactor) {
                isPressed = false;
                isSliding = false;
                allowScreenSlide_ = true;
            }
        }
    }
    if (isSliding) {
        pressTime += dt;
        if (totalChange.magnitude() >= 0.3f) {
            slidingTime += dt;
            touch = PointerWorld();
            const float dy = touch.y - lastTouch.y;
            lastTouch = touch;
            const float y = ListPos().y;
            const float target = startMenuPos.y + touch.y - startPos.y;
            // Closes a fixed share of the gap per frame: at 0.4, a list at 0 with its target at 1
            // moves to 0.4, then 0.64.
            SetListY(y + (target - y) * std::clamp(lerping, 0.0f, 1.0f));
            // Prepares the glide's goal on every sliding frame, as no pointer is read after
            // release. The last frame's movement is added twice, at most 2 units: a final move of
            // 0.3 carries the goal 0.6 further.
            slidingEndShift =
                startMenuPos - startPos + touch + engine::Vector2{0.0f, 2.0f * std::clamp(dy, -1.0f, 1.0f)};
        }
    } else if (isSlidingEnd) {
        pressTime += dt;
        auto* rt = GetComponent<engine::RectTransform>();
        const float top = transform()->position().y;
        const float far = rt ? transform()->TransformPoint({rt->rect().width, rt->rect().height, 0}).y : top;
        const float base = transform()->parent() ? transform()->parent()->position().y : 0.0f;
        // far - top is the list's height in world units. A list 20 high under a parent at 0 with
        // the default limits rests between 6.5 and 12.
        const float upper = far - top + base - upBorederLim;
        const float lower = base + downBorederLim;
        const float y = ListPos().y;
        float e = y + (slidingEndShift.y - y) * std::clamp(lerping / 1.375f, 0.0f, 1.0f);
        // An overshoot is tolerated for 0.15 seconds after release, unless it exceeds 1.25 units.
        // After that the goal itself moves to the bound, so later frames settle there.
        if ((e < lower || e > upper) && (pressTime > 0.15f || e < lower - 1.25f || e > upper + 1.25f)) {
            const float target = e < lower ? lower : upper;
            slidingEndShift.y = target;
            e += (target - e) * std::clamp(lerping / 3.0f, 0.0f, 1.0f);
        }
        SetListY(e);
    } else if (!isPressed) {
        // Reached only when idle; an undecided press keeps the swipe locked.
        allowScreenSlide_ = true;
    }
}
