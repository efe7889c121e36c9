/*
 * Keeps window places as the numbered profile entries Place1, Place2 and so on, and restores those
 * that can be read.
 */
#include "app/window_places_profile.h"

#include <QUrl>

#include "app/profile.h"
#include "platform/qt/window_places.h"

namespace ombrix {

namespace {

const QString kSection = QStringLiteral("Window Places");

QString KeyOf(int index) { return QStringLiteral("Place%1").arg(index + 1); }

// "x,y,key": the key (script and caption) percent-encoded, since it may hold
// a line break and commas.
QString Encoded(const WindowPlaces::Entry& entry) {
  // The key is appended after the numbers are filled in, so that its percent signs, such as the
  // %2C of a comma, are not taken for place markers.
  return QStringLiteral("%1,%2,").arg(entry.second.x()).arg(entry.second.y()) +
         QString::fromLatin1(QUrl::toPercentEncoding(entry.first));
}

}  // namespace

void ReadWindowPlaces(const Profile& profile, WindowPlaces& places) {
  for (int i = 0; i < WindowPlaces::kKept; ++i) {
    const QStringList parts = profile.Value(kSection, KeyOf(i)).split(QLatin1Char(','));
    // A missing entry gives one empty part and is skipped; the encoded key holds no comma, so a
    // good entry has exactly three.
    if (parts.size() != 3) continue;
    bool xRead = false;
    bool yRead = false;
    const QPoint place(parts[0].toInt(&xRead), parts[1].toInt(&yRead));
    if (xRead && yRead) places.Restore(QUrl::fromPercentEncoding(parts[2].toLatin1()), place);
  }
}

void WriteWindowPlaces(const WindowPlaces& places, Profile& profile) {
  const auto& entries = places.Entries();
  for (int i = 0; i < WindowPlaces::kKept; ++i) {
    // Slots past the last entry are removed, or places dropped since would come back in the next
    // session.
    if (i < static_cast<int>(entries.size())) profile.SetValue(kSection, KeyOf(i), Encoded(entries[i]));
    else profile.RemoveValue(kSection, KeyOf(i));
  }
}

}  // namespace ombrix
