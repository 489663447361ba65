#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// An SDK object's event: handlers added under their subscriber's key and removed one at a time, as a
// subscriber that adds itself twice must also remove itself twice. Raising calls the handlers that were
// subscribed when it began, so a handler may unsubscribe itself and others while it runs.
template <class... Args> class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const void* key, Handler handler) { handlers_.push_back({key, std::move(handler)}); }
    // Removes the latest handler of that subscriber; nothing when it has none.
    void Unsubscribe(const void* key) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->first == key) {
                handlers_.erase(std::next(it).base());
                return;
            }
    }
    void UnsubscribeAll(const void* key) {
        std::erase_if(handlers_, [key](const auto& h) { return h.first == key; });
    }
    void Clear() { handlers_.clear(); }
    size_t count() const { return handlers_.size(); }

    void Raise(Args... args) const {
        auto copy = handlers_;
        for (auto& [key, handler] : copy)
            if (handler) handler(args...);
    }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

} // namespace engine
