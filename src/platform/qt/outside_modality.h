// A window-modal dialog blocks its owner and every window kept above the
// owner. While one of these lives, the windows it is given are let go of
// their owner as far as modality goes, so that they stay usable; the window
// system keeps them above the owner all the same.
#pragma once

#include <QList>
#include <QPointer>
#include <QWindow>
#include <utility>
#include <vector>

class QWidget;

namespace ombrix {

class OutsideModality {
 public:
  explicit OutsideModality(const QList<QWidget*>& windows);
  ~OutsideModality();
  OutsideModality(const OutsideModality&) = delete;
  OutsideModality& operator=(const OutsideModality&) = delete;

 private:
  std::vector<std::pair<QPointer<QWindow>, QPointer<QWindow>>> held_;  // window, owner
};

}  // namespace ombrix
