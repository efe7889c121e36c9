// The Execute menu's photo commands: Keep Stored Orientation (LOADIMAGE reads
// pixels as stored) and Save Without Metadata (SAVEIMAGE writes no profile,
// EXIF or XMP), kept in the profile between sessions.
#pragma once

#include <QList>
#include <QObject>

#include "image/photo_metadata.h"

class QAction;

namespace ombrix {

class Profile;

class PhotoOptionsActions : public QObject {
 public:
  PhotoOptionsActions(Profile& profile, QObject* parent);

  QList<QAction*> Actions() const;

 private:
  QAction* AddToggle(const QString& text, const QString& key, bool PhotoOptions::*option);

  Profile& profile_;
  QList<QAction*> actions_;
};

}  // namespace ombrix
