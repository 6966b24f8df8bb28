// Hook bookkeeping shared by every component.
#include "platform/core/Component.h"

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
  // Only a switch from off to on is reported: a start step held back until now may be due.
  if (enabled && !enabled_ && Runtime::HasCurrent()) Runtime::Current().NoteStartMayBeDue();
  enabled_ = enabled;
}

void Component::RunCreate() {
  if (created_) return;
  // Set before the hook, so that a nested call returns at once.
  created_ = true;
  if (Runtime::HasCurrent()) Runtime::Current().NoteStartMayBeDue();
  OnCreate();
}

void Component::RunStart() {
  if (started_) return;
  started_ = true;
  OnStart();
}

void Component::StartRoutine(Routine routine) {
  // Needs a current runtime, unlike the guarded calls above.
  Runtime::Current().Routines().Start(std::move(routine), *object_);
}

}  // namespace platform
