#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

// One component icon under the buy button: owned, still to buy, or locked.
class PaidStatusBar : public engine::Component {
    ENGINE_CLASS(PaidStatusBar, engine::Component)

public:
    enum class Status : int32_t { OWNED = 0, TO_BUY, LOCKED };

    std::vector<std::string> statusIcons;    // [0] still to buy, [1] owned or locked
    std::vector<engine::Color> statusColors; // [0] still to buy, [1] owned, [2] locked
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> part;

    Status status() const { return status_; }

    void Awake() override;
    void SetPurchaseStatus(Status status);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    Status status_ = Status::LOCKED;
};

ENGINE_ENUM_NAMES(PaidStatusBar::Status, {PaidStatusBar::Status::OWNED, "OWNED"},
                  {PaidStatusBar::Status::TO_BUY, "TO_BUY"}, {PaidStatusBar::Status::LOCKED, "LOCKED"});
