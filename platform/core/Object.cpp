// The object tree: transforms, activation, components, and the slot table behind references.
#include "platform/core/Object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct SlotEntry {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Slot 0 stays empty so that a default reference reads as "no object".
std::vector<SlotEntry>& slots() {
  static std::vector<SlotEntry> table(1);
  return table;
}
std::vector<uint32_t>& freeSlots() {
  static std::vector<uint32_t> list;
  return list;
}

}  // namespace

ObjectRef::ObjectRef(const Object* object) {
  if (!object || object->Destroyed()) return;
  slot_ = object->Slot();
  generation_ = object->Generation();
}

Object* ObjectRef::Get() const {
  if (slot_ == 0) return nullptr;
  const SlotEntry& slot = slots()[slot_];
  return slot.generation == generation_ ? slot.object : nullptr;
}

Object::Object(std::string objectName) : name(std::move(objectName)) {
  auto& table = slots();
  if (!freeSlots().empty()) {
    slot_ = freeSlots().back();
    freeSlots().pop_back();
  } else {
    slot_ = static_cast<uint32_t>(table.size());
    table.push_back({});
  }
  table[slot_].object = this;
  generation_ = table[slot_].generation;
}

Object::~Object() {
  if (!destroyed_) {
    // Torn down without a destruction (shutdown): still empty every reference.
    SlotEntry& slot = slots()[slot_];
    ++slot.generation;
    slot.object = nullptr;
    freeSlots().push_back(slot_);
  }
}

namespace {
// The turn of a parent, as cosine and sine. Most objects are not turned: cos(±0) is exactly 1
// and sin(±0) exactly ±0, so the library is asked only for a real turn.
void Turn(float degrees, float& c, float& s) {
  float radians = degrees * std::numbers::pi_v<float> / 180.0f;
  c = radians == 0 ? 1.0f : std::cos(radians);
  s = radians == 0 ? radians : std::sin(radians);
}

Vec3 PlaceInParent(Vec3 local, Vec3 parentPosition, Vec3 parentScale, float parentDegrees) {
  float c, s;
  Turn(parentDegrees, c, s);
  float x = local.x * parentScale.x, y = local.y * parentScale.y;
  return {parentPosition.x + x * c - y * s, parentPosition.y + x * s + y * c,
          parentPosition.z + local.z * parentScale.z};
}
}  // namespace

// Position and scale in one walk up the tree (asking for each apart walks it again at every
// level); the same arithmetic as WorldPosition and WorldScale.
void Object::WorldPlacement(Vec3& position, Vec3& scale) const {
  if (!parent_) {
    position = localPosition;
    scale = localScale;
    return;
  }
  Vec3 parentPosition, parentScale;
  parent_->WorldPlacement(parentPosition, parentScale);
  position = PlaceInParent(localPosition, parentPosition, parentScale, parent_->localRotationDegrees);
  scale = {localScale.x * parentScale.x, localScale.y * parentScale.y, localScale.z * parentScale.z};
}

Vec3 Object::WorldPosition() const {
  if (!parent_) return localPosition;
  Vec3 parentPosition, parentScale;
  parent_->WorldPlacement(parentPosition, parentScale);
  return PlaceInParent(localPosition, parentPosition, parentScale, parent_->localRotationDegrees);
}

void Object::SetWorldPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vec3 parentPosition, parentScale;
  parent_->WorldPlacement(parentPosition, parentScale);
  float c, s;
  Turn(-parent_->localRotationDegrees, c, s);
  float x = world.x - parentPosition.x, y = world.y - parentPosition.y;
  auto divide = [](float value, float by) { return by == 0 ? 0 : value / by; };
  localPosition = {divide(x * c - y * s, parentScale.x), divide(x * s + y * c, parentScale.y),
                   divide(world.z - parentPosition.z, parentScale.z)};
}

Vec3 Object::WorldScale() const {
  if (!parent_) return localScale;
  Vec3 parentScale = parent_->WorldScale();
  return {localScale.x * parentScale.x, localScale.y * parentScale.y, localScale.z * parentScale.z};
}

void Object::RotateAround(Vec3 pivot, float degrees) {
  Vec3 position = WorldPosition();
  float radians = degrees * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(radians), s = std::sin(radians);
  float x = position.x - pivot.x, y = position.y - pivot.y;
  SetWorldPosition({pivot.x + x * c - y * s, pivot.y + x * s + y * c, position.z});
  localRotationDegrees += degrees;
}

bool Object::ActiveInHierarchy() const {
  for (const Object* object = this; object; object = object->parent_)
    if (!object->activeSelf_ || object->destroyed_) return false;
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  NoteTreeChanged();
  if (!Runtime::HasCurrent()) return;
  if (active) {
    Runtime::Current().NoteStartMayBeDue();
    if (ActiveInHierarchy() && !Runtime::Current().Building()) RunPendingCreation();
  }
  // Hiding leaves the subtree's routines running: a panel closed during a wait still finishes
  // it. Only destruction ends them.
}

Object& Object::AddChild(std::string childName) {
  auto child = std::make_unique<Object>(std::move(childName));
  Object& added = *child;
  AdoptChild(std::move(child));
  return added;
}

void Object::AdoptChild(std::unique_ptr<Object> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  NoteTreeChanged();
}

bool Object::SendMessage(std::string_view method) {
  bool received = false;
  // Index loop: a method may add components to its object.
  for (size_t i = 0; i < components_.size() && !destroyed_; ++i)
    received = components_[i]->ReceiveMessage(method) || received;
  if (!received) Log::Write("message: nothing on " + name + " has the method " + std::string(method));
  return received;
}

Object* Object::FindChild(std::string_view childName) const {
  for (const auto& child : children_)
    if (!child->destroyed_ && child->name == childName) return child.get();
  return nullptr;
}

Component& Object::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& attached = *component;
  components_.push_back(std::move(component));
  if (attached.Updates()) steppers_.push_back(&attached);
  NoteTreeChanged();
  if (!Runtime::HasCurrent()) return attached;
  Runtime& runtime = Runtime::Current();
  if (runtime.Building()) runtime.DeferCreation(*this);
  else if (ActiveInHierarchy()) attached.RunCreate();
  return attached;
}

void Object::RunPendingCreation() {
  if (destroyed_ || !activeSelf_) return;
  // Index loops: a creation step may add components or children, which must be created too.
  for (size_t i = 0; i < components_.size() && !destroyed_; ++i)
    if (!components_[i]->Created()) components_[i]->RunCreate();
  for (size_t i = 0; i < children_.size() && !destroyed_; ++i) children_[i]->RunPendingCreation();
}

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  NoteTreeChanged();
  // References empty at once; memory is freed by the parent (or the runtime) later.
  SlotEntry& slot = slots()[slot_];
  ++slot.generation;
  slot.object = nullptr;
  freeSlots().push_back(slot_);
  if (Runtime::HasCurrent()) Runtime::Current().Routines().CancelOwnedBy(this);
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->Created()) components_[i]->OnDestroy();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->MarkDestroyed();
}

void Object::ReclaimDestroyedChildren() {
  std::erase_if(children_, [](const std::unique_ptr<Object>& child) { return child->destroyed_; });
  for (auto& child : children_) child->ReclaimDestroyedChildren();
}

}  // namespace platform
