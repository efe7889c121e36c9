/*
 * Clears the windows' transient parents on construction and restores them on destruction.
 */
#include "platform/qt/outside_modality.h"

#include <QWidget>

namespace ombrix {

OutsideModality::OutsideModality(const QList<QWidget*>& windows) {
  for (QWidget* widget : windows)
    if (QWindow* window = widget->windowHandle(); window && window->transientParent()) {
      held_.emplace_back(window, window->transientParent());
      window->setTransientParent(nullptr);
    }
}

OutsideModality::~OutsideModality() {
  // Either window may have been destroyed meanwhile; its guarded pointer is then null.
  for (const auto& [window, owner] : held_)
    if (window && owner) window->setTransientParent(owner);
}

}  // namespace ombrix
