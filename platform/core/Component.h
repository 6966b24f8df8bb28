// The base of every behaviour attached to an object. The runtime calls the hooks:
// creation, start (once, before the first per-frame step), per-frame, destruction and
// application quit, in the order of the frame loop (see Runtime.h).
#pragma once

#include <string_view>
#include <type_traits>

#include "platform/core/Device.h"
#include "platform/core/ObjectRef.h"
#include "platform/core/Routine.h"

namespace platform {

class Object;

// Names a component class: the address of a variable made once per class. "Is this exactly
// class T" is then one compare, where comparing typeids compares the class names as strings
// whenever they differ (most of the components a look-up passes).
using ComponentKind = const void*;
template <class T>
inline constexpr char kComponentKindTag = 0;
template <class T>
constexpr ComponentKind KindOf() { return &kComponentKindTag<T>; }

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Creation step: when the component is added to an active object, or when its object
  // first becomes active in the hierarchy. Runs before any start step.
  virtual void OnCreate() {}
  // Start step: once, in step 2 of the first frame that finds the component active.
  virtual void OnStart() {}
  // Per-frame step: step 3 of every frame while enabled, started and active in the hierarchy.
  virtual void OnUpdate() {}
  // Destruction: when the object is destroyed, for components whose creation step has run.
  virtual void OnDestroy() {}
  // Application quit: once, before the screens are torn down at shutdown.
  virtual void OnApplicationQuit() {}

  // A message sent to the object by name (Object::SendMessage, a script's `message`): runs the
  // method called `method` if this component has one and returns true; false otherwise.
  virtual bool ReceiveMessage(std::string_view method) { (void)method; return false; }

  // Step 7: a component that shows something adds it to the frame's draw list.
  virtual void Draw(DrawList& list) { (void)list; }
  bool Draws() const { return draws_; }

  Object& GetObject() const { return *object_; }
  bool Enabled() const { return enabled_; }
  // A disabled component keeps its routines but gets no per-frame step.
  void SetEnabled(bool enabled);
  // Starts a routine owned by this component's object; it runs at once up to its first wait.
  void StartRoutine(Routine routine);

  // Runtime bookkeeping.
  // The exact class the component was added as (Object::AddComponent<T> makes exactly a T).
  ComponentKind Kind() const { return kind_; }
  // False for a component whose class keeps the empty per-frame step: step 3 passes it by.
  bool Updates() const { return updates_; }
  bool Created() const { return created_; }
  bool Started() const { return started_; }
  void RunCreate();
  void RunStart();

 protected:
  bool draws_ = false;  // set by the constructor of a component that overrides Draw

 private:
  friend class Object;
  Object* object_ = nullptr;
  ComponentKind kind_ = nullptr;
  bool updates_ = true;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
};

// Whether the class T declares no per-frame step of its own, nor does any base between it and
// Component. Conservative: an override out of reach from here (private) counts as a step.
template <class T>
constexpr bool kKeepsEmptyUpdate = requires { requires std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>; };

template <class T>
Ref<T>::Ref(T* component) : owner_(component ? &component->GetObject() : nullptr), component_(component) {}

}  // namespace platform
