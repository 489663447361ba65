#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared by every handle to one object; the engine clears it when the object is deleted, so a
// handle to a destroyed object reads as none instead of dangling.
struct LifeBlock {
    Object* object = nullptr;
};

// Thrown when code reaches through a handle whose object is gone. The engine catches it at the
// boundary of the hook, timed call or message that did so, logs it, and carries on.
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of every engine object (game objects and components): a name, an id and a life block.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    uint64_t GetInstanceID() const { return id_; }

    // True once Destroy was asked for, until the object is actually deleted.
    bool IsDestroyPending() const { return destroyPending_; }

    const std::shared_ptr<LifeBlock>& life() const { return life_; }

    // Destruction takes effect at the end of the frame (or after the delay, in scaled seconds).
    // Destroying an object twice, or one already gone, is harmless.
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object);
    // Keeps the object's root alive across single-mode scene loads.
    static void DontDestroyOnLoad(Object* object);

protected:
    std::string name_;

private:
    friend class World;
    std::shared_ptr<LifeBlock> life_;
    uint64_t id_;
    bool destroyPending_ = false;
};

// A checked handle to an engine object. It reads as none once its object is deleted.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = object->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    operator T*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReferenceException("reference to a destroyed or missing object");
        return p;
    }
    T& operator*() const { return *operator->(); }

    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    // True when the handle was set to an object that has since been deleted.
    bool IsDangling() const { return life_ && !life_->object; }

    template <class U> bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    std::shared_ptr<LifeBlock> life_;
    T* ptr_ = nullptr;
};

} // namespace engine
