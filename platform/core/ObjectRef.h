// References to objects and components that read as empty once the object is destroyed.
// A reference is a slot number plus the generation the slot had when the object was made;
// destroying an object bumps its slot's generation, so every old reference goes empty at once.
#pragma once

#include <cstdint>

namespace platform {

class Object;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const Object* object);  // NOLINT: a reference is made wherever an object is at hand
  // The object, or nullptr once it has been destroyed (or if the reference was never set).
  Object* Get() const;
  Object* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

 private:
  uint32_t slot_ = 0;  // 0 means "no object"
  uint32_t generation_ = 0;
};

// A component on an object; empty as soon as the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT: implicit, like ObjectRef
  T* Get() const { return owner_ ? component_ : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  ObjectRef owner_;
  T* component_ = nullptr;
};

}  // namespace platform
