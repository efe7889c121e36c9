/*
 * Offers two checkable actions that tie flags of the shared CurrentPhotoOptions() to the profile.
 * Building them already loads the stored flags, so the options hold before any menu is opened.
 */
#include "app/photo_options.h"

#include <QAction>

#include "app/profile.h"
#include "image/photo_metadata.h"

namespace ombrix {

namespace {

const QString kSection = QStringLiteral("Photos");

}  // namespace

PhotoOptionsActions::PhotoOptionsActions(Profile& profile, QObject* parent) : QObject(parent), profile_(profile) {
  AddToggle(QStringLiteral("Keep Stored &Orientation"), QStringLiteral("KeepOrientation"),
            &PhotoOptions::keepOrientation);
  AddToggle(QStringLiteral("Save &Without Metadata"), QStringLiteral("Strip"), &PhotoOptions::strip);
}

QList<QAction*> PhotoOptionsActions::Actions() const { return actions_; }

QAction* PhotoOptionsActions::AddToggle(const QString& text, const QString& key, bool PhotoOptions::*option) {
  auto* action = new QAction(text, this);
  action->setCheckable(true);
  // A missing entry is not "1", so an option starts off.
  const bool on = profile_.Value(kSection, key) == QStringLiteral("1");
  action->setChecked(on);
  // Set by hand because toggled is not connected yet, which also keeps loading from writing to the
  // profile.
  CurrentPhotoOptions().*option = on;
  connect(action, &QAction::toggled, this, [this, key, option](bool checked) {
    CurrentPhotoOptions().*option = checked;
    profile_.SetValue(kSection, key, checked ? QStringLiteral("1") : QStringLiteral("0"));
  });
  actions_ << action;
  return action;
}

}  // namespace ombrix
