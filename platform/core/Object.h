// An object of the screen's tree: a name, a tag, an active flag, a transform, children and
// components. The tree owns objects; everyone else holds an ObjectRef.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"

namespace platform {

class Object {
 public:
  explicit Object(std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::string tag;

  // Transform, relative to the parent (world values for a root). Rotation is in degrees about
  // the axis facing the viewer.
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localRotationDegrees = 0;

  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  Vec3 WorldScale() const;  // product of the local scales up the tree
  // Rotates the object by `degrees` about the viewer axis through the world point `pivot`.
  void RotateAround(Vec3 pivot, float degrees);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Activation runs pending creation steps; deactivation leaves the subtree's routines running.
  void SetActive(bool active);
  bool Destroyed() const { return destroyed_; }

  Object* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
  // Makes a new child object; it is active and its components are created as they are added.
  Object& AddChild(std::string childName);
  // The first child (not deeper) with that name, or nullptr.
  Object* FindChild(std::string_view childName) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // Searches this object, then its descendants depth-first; inactive ones too.
  template <class T>
  T* GetComponentInChildren() const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // The components whose class has a per-frame step, in the order added: step 3 walks these
  // alone (a sprite or a collider has nothing to do there).
  const std::vector<Component*>& Steppers() const { return steppers_; }
  // Calls the method named `method` on every component of this object that has one (any time,
  // main thread). False, with a log line, when none has it.
  bool SendMessage(std::string_view method);

  // Runtime only.
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return generation_; }
  bool keepAcrossLoads = false;
  void RunPendingCreation();       // creation steps for components not yet created, subtree
  void MarkDestroyed();            // hooks, routines, references; the tree frees memory later
  void ReclaimDestroyedChildren(); // frees destroyed children; called at safe points
  void AdoptChild(std::unique_ptr<Object> child);
  // Moves on whenever the shape of any tree changes: an object added, activated, deactivated,
  // destroyed or freed, a component added. Step 3 keeps its list of steps while it stays.
  static uint64_t TreeVersion() { return treeVersion_; }
  static void NoteTreeChanged() { ++treeVersion_; }

 private:
  Component& Attach(std::unique_ptr<Component> component);
  void WorldPlacement(Vec3& position, Vec3& scale) const;
  template <class T>
  static T* FindInSubtree(const Object& object);

  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Component*> steppers_;
  static inline uint64_t treeVersion_ = 1;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  component->updates_ = !kKeepsEmptyUpdate<T>;
  component->kind_ = KindOf<T>();
  return static_cast<T&>(Attach(std::move(component)));
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& component : components_) {
    // A final class has no subclasses, so its exact class is all there is to ask; the pieces ask
    // for theirs every frame, and a failed dynamic_cast walks the whole class tree.
    if constexpr (std::is_final_v<T>) {
      if (component->Kind() == KindOf<T>()) return static_cast<T*>(component.get());
    } else if (auto* typed = dynamic_cast<T*>(component.get())) {
      return typed;
    }
  }
  return nullptr;
}

template <class T>
T* Object::FindInSubtree(const Object& object) {
  if (auto* found = object.GetComponent<T>()) return found;
  for (const auto& child : object.children_)
    if (!child->destroyed_)
      if (auto* found = FindInSubtree<T>(*child)) return found;
  return nullptr;
}

template <class T>
T* Object::GetComponentInChildren() const {
  return FindInSubtree<T>(*this);
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
  for (const auto& component : components_)
    if (auto* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out) const {
  GetComponents(out);
  for (const auto& child : children_)
    if (!child->destroyed_) child->GetComponentsInChildren(out);
}

}  // namespace platform
