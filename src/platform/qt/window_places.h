// Where the user put the windows of runs, for the next run: a window the
// user moved reopens there, instead of where the script asks.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace ombrix {

class WindowPlaces : public QObject {
 public:
  // Places of scripts and captions long unused are forgotten: the profile
  // keeps the newest of them.
  static constexpr int kKept = 50;
  using Entry = std::pair<QString, QPoint>;

  // The place the user last gave a window under `key`, if any.
  std::optional<QPoint> Place(const QString& key) const;
  // Follows the shown `window`: from where it stands now, a move is the
  // user's and is kept under `key`.
  void Watch(QWidget* window, const QString& key);

  // The places kept, the newest first.
  const std::vector<Entry>& Entries() const { return places_; }
  // Takes back a place kept from an earlier session, older than those kept
  // already; `key` holds no place yet.
  void Restore(const QString& key, QPoint place);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Watched {
    QString key;
    QPoint placed;
  };
  std::map<QObject*, Watched> watched_;
  std::vector<Entry> places_;
};

}  // namespace ombrix
