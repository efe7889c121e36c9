// Where the user put the windows of runs, for the next run: a window the
// user moved reopens there, instead of where the script asks.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>

class QWidget;

namespace ombrix {

class WindowPlaces : public QObject {
 public:
  // The place the user last gave a window under `key`, if any.
  std::optional<QPoint> Place(const QString& key) const;
  // Follows the shown `window`: from where it stands now, a move is the
  // user's and is kept under `key`.
  void Watch(QWidget* window, const QString& key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Watched {
    QString key;
    QPoint placed;
  };
  std::map<QObject*, Watched> watched_;
  std::map<QString, QPoint> places_;
};

}  // namespace ombrix
