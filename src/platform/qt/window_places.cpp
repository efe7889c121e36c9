/*
 * Remembers where the user moves watched windows and hands those places back by key. An event
 * filter compares each move of a visible watched window with its last known position and puts a
 * real change at the front of a list kept newest first. Places restored from an earlier session
 * are appended behind those.
 */
#include "platform/qt/window_places.h"

#include <algorithm>

#include <QEvent>
#include <QWidget>

namespace ombrix {

namespace {

auto FindKey(std::vector<WindowPlaces::Entry>& places, const QString& key) {
  return std::find_if(places.begin(), places.end(), [&](const WindowPlaces::Entry& entry) { return entry.first == key; });
}

}  // namespace

std::optional<QPoint> WindowPlaces::Place(const QString& key) const {
  for (const auto& [kept, place] : places_)
    if (kept == key) return place;
  return std::nullopt;
}

void WindowPlaces::Restore(const QString& key, QPoint place) {
  if (static_cast<int>(places_.size()) < kKept && FindKey(places_, key) == places_.end())
    places_.emplace_back(key, place);
}

void WindowPlaces::Watch(QWidget* window, const QString& key) {
  watched_[window] = {key, window->pos()};
  window->installEventFilter(this);
  // By the time this signal comes the QWidget part is already destroyed, so the entry is erased by
  // the bare QObject address.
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
  // Dropping the old entry first keeps one entry per key, so the list exceeds kKept by at most one
  // and a single pop_back is enough.
  if (const auto old = FindKey(places_, found->second.key); old != places_.end()) places_.erase(old);
  places_.emplace(places_.begin(), found->second.key, window->pos());
  if (static_cast<int>(places_.size()) > kKept) places_.pop_back();
  return false;
}

}  // namespace ombrix
