#include "platform/qt/window_places.h"

#include <QEvent>
#include <QWidget>

namespace ombrix {

std::optional<QPoint> WindowPlaces::Place(const QString& key) const {
  const auto found = places_.find(key);
  if (found == places_.end()) return std::nullopt;
  return found->second;
}

void WindowPlaces::Watch(QWidget* window, const QString& key) {
  watched_[window] = {key, window->pos()};
  window->installEventFilter(this);
  connect(window, &QObject::destroyed, this, [this](QObject* gone) { watched_.erase(gone); });
}

// Only a move away from where the window was put counts: the window system
// repeating the place it gave is no move of the user's.
bool WindowPlaces::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Move) return false;
  const auto found = watched_.find(watched);
  auto* window = qobject_cast<QWidget*>(watched);
  if (found == watched_.end() || !window || !window->isVisible()) return false;
  if (window->pos() == found->second.placed) return false;
  found->second.placed = window->pos();
  places_[found->second.key] = window->pos();
  return false;
}

}  // namespace ombrix
