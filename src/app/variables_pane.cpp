/*
 * Lists a stopped run's variables in a tree and marks what differs from the stop before.
 * ShowRunVariables rebuilds the tree, has MarkChanges compare its texts with those kept in shown_,
 * then has ApplyFilter hide what the filter excludes. Image entries carry the addresses of the
 * run's own nodes, so OpenPreview follows them only while attached_ is set; Detach clears it when
 * the run goes on. ForgetValues has to come before the first stop of a new run, or that stop is
 * compared with the old run.
 */
#include "app/variables_pane.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "compiler/keywords.h"
#include "engine/named_list.h"
#include "engine/type_codes.h"
#include "engine/values.h"
#include "image/image_values.h"
#include "image/photo_metadata.h"
#include "image/pixel_access.h"
#include "platform/platform.h"
#include "platform/qt/latin1.h"
#include "runtime_ui/debug_listing.h"

namespace ombrix {

namespace {

enum Column { kName, kValue, kType };
// Fill puts a node's address here, on the name column of images alone; an item without it has no
// preview to open.
constexpr int kNodeRole = Qt::UserRole;

QString TypeName(int32_t key) { return QString::fromLatin1(TypeWord(key)); }

// A member's name as scripts write it.
QString MemberName(int32_t code) { return QString::fromLatin1(KeywordOfCode(code).name); }

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& name, const QString& value,
                         const QString& type = QString()) {
  auto* item = new QTreeWidgetItem(parent, {name, value, type});
  return item;
}

// The value column of a variable, and its members as children.
QString Describe(const NamedNode* node, QTreeWidgetItem* item) {
  // Members become children of `item` as a side effect, so it must be a fresh item: a second call
  // would add them again.
  const uint8_t* p = node->payload;
  switch (node->key) {
    case kString: return QLatin1Char('\'') + FromLatin1(StringText(node)) + QLatin1Char('\'');
    case kFloat: return QString::number(ReadNumber(node), 'g', 6);
    case kRgb:
    case kHbs: {
      // The three members are taken to have consecutive codes, in the order of the payload's
      // bytes; renumbering them would put names beside the wrong values.
      const int32_t first = node->key == kRgb ? kMemberRed : kMemberHue;
      QStringList parts;
      for (int i = 0; i < 3; ++i) {
        const QString name = MemberName(first + i);
        AddItem(item, name, QString::number(p[i]));
        // The summary uses the first letter of the member's name: Red with the byte 255 gives
        // "r=255". A name must therefore not be empty.
        parts << QStringLiteral("%1=%2").arg(name.at(0).toLower()).arg(p[i]);
      }
      return parts.join(QLatin1Char(' '));
    }
    // Each type not handled above is read as an image, so a new type without an image payload
    // needs a case of its own.
    default: {
      const BitmapInfoHeader* header = HeaderOf(ImageOf(node));
      // Returns before a child is added: an image without a header shows as a single row.
      if (!header) return QStringLiteral("empty");
      const int res = ResolutionDpi(*header);
      const bool alpha = HasAlpha(ImageOf(node));
      AddItem(item, MemberName(kMemberWidth), QString::number(header->biWidth));
      AddItem(item, MemberName(kMemberHeight), QString::number(header->biHeight));
      AddItem(item, MemberName(kMemberBitCount), QString::number(header->biBitCount));
      AddItem(item, MemberName(kMemberRes), QString::number(res));
      AddItem(item, QStringLiteral("Alpha"), alpha ? QStringLiteral("yes") : QStringLiteral("no"));
      const ImageBlock* block = ImageOf(node).memory;
      const std::string photo = PhotoSummary(block);
      if (!photo.empty()) {
        AddItem(item, QStringLiteral("Orientation"), QString::fromStdString(OrientationText(block)));
        AddItem(item, QStringLiteral("Profile"), CarriesProfile(block) ? QStringLiteral("yes") : QStringLiteral("no"));
      }
      // For example "640 x 480, 24 bit, Res 96, alpha". The photo's text is filled in last, so a
      // percent sign in it cannot be taken for a place marker.
      return QStringLiteral("%1 x %2, %3 bit, Res %4%5%6")
          .arg(header->biWidth).arg(header->biHeight).arg(header->biBitCount).arg(res)
          .arg(alpha ? QStringLiteral(", alpha") : QString())
          .arg(photo.empty() ? QString() : QStringLiteral(", ") + QString::fromStdString(photo));
    }
  }
}

void Fill(QTreeWidgetItem* item, const ListedVariable& variable) {
  item->setText(kName, FromLatin1(ShownName(variable)));
  item->setText(kType, TypeName(variable.node->key));
  item->setText(kValue, Describe(variable.node, item));
  // The address is good only until the run goes on, when the node may be changed or freed.
  if (variable.node->key == kDevcon)
    item->setData(kName, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(variable.node)));
}

}  // namespace

VariablesPane::VariablesPane(QWidget* parent)
    : QWidget(parent), filter_(new QLineEdit(this)), tree_(new QTreeWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  filter_->setPlaceholderText(QStringLiteral("Filter variables"));
  filter_->setClearButtonEnabled(true);
  tree_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Type")});
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->header()->setSectionResizeMode(kName, QHeaderView::Interactive);
  // Otherwise the Type column would take the spare width that is meant for Value.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(kValue, QHeaderView::Stretch);
  layout->addWidget(filter_);
  layout->addWidget(tree_);
  connect(filter_, &QLineEdit::textChanged, this, &VariablesPane::ApplyFilter);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenPreview(item); });
}

void VariablesPane::ShowRunVariables() {
  // What the user opened stays open from one stop to the next.
  QSet<QString> expanded;
  // The names have to be collected before clear() destroys the items.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->isExpanded()) expanded << tree_->topLevelItem(i)->text(kName);
  tree_->clear();
  // Must be set before ApplyFilter below, which enables the tree according to it.
  attached_ = true;
  // Names alphabetically, without regard to case, then by their bytes; an
  // array's elements under one entry in index order.
  std::map<std::pair<QString, QString>, std::vector<ListedVariable>> byName;
  for (const ListedVariable& variable : ListedVariables()) {
    const QString name = FromLatin1(variable.node->name);
    byName[{name.toCaseFolded(), name}].push_back(variable);
  }
  for (auto& [name, variables] : byName) {
    std::sort(variables.begin(), variables.end(),
              [](const ListedVariable& a, const ListedVariable& b) { return a.index < b.index; });
    // A negative index marks a plain variable. An array of which only one element is listed still
    // gets its parent entry, with the value "[1]".
    if (variables.size() == 1 && variables.front().index < 0) {
      Fill(new QTreeWidgetItem(tree_), variables.front());
      continue;
    }
    // ApplyFilter recognises an array by the opening bracket of this value. The number counts the
    // elements listed, so an array that grows is marked as changed.
    auto* array = new QTreeWidgetItem(tree_, {name.second, QStringLiteral("[%1]").arg(variables.size()),
                                              TypeName(variables.front().node->key)});
    for (const ListedVariable& element : variables) Fill(new QTreeWidgetItem(array), element);
  }
  tree_->expandAll();  // so that the elements' names count for the width
  tree_->resizeColumnToContents(kName);
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    // Only the top entries are folded again; what lies under them keeps the open state from
    // expandAll.
    item->setExpanded(expanded.contains(item->text(kName)));
  }
  MarkChanges();
  ApplyFilter();
}

// With no earlier values no path is found in MarkChanges, so nothing is marked at the next stop.
void VariablesPane::ForgetValues() { shown_.clear(); }

namespace {

// "t/t[3]/Red": the entry's name under those of the entries it stands in.
QString PathOf(const QTreeWidgetItem* item) {
  QString path = item->text(kName);
  // Without the parents in front, the Red of two different colours would share one path and be
  // compared with each other.
  for (item = item->parent(); item; item = item->parent()) path = item->text(kName) + QLatin1Char('/') + path;
  return path;
}

}  // namespace

// What changed since the run's last stop stands out.
void VariablesPane::MarkChanges() {
  // Built anew instead of updating shown_, so a variable that has gone is dropped and counts as
  // new if it returns.
  QHash<QString, QString> now;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    QTreeWidgetItem* item = *it;
    const QString path = PathOf(item);
    const auto before = shown_.constFind(path);
    // A path not seen before is not marked. Values are compared as displayed: a number going from
    // 0.12345678 to 0.12345679 reads 0.123457 both times and stays plain.
    if (before != shown_.constEnd() && *before != item->text(kValue)) {
      QFont font = item->font(kValue);
      font.setBold(true);
      item->setFont(kValue, font);
      item->setForeground(kValue, palette().color(QPalette::Link));
    }
    now.insert(path, item->text(kValue));
  }
  shown_ = std::move(now);
}

void VariablesPane::Detach() {
  attached_ = false;
  tree_->setEnabled(false);
}

// A name matches when it contains the filter text; an array shows when it
// or one of its elements does.
void VariablesPane::ApplyFilter() {
  // An empty tree is left enabled, as it has no outdated values to grey out. After Detach, typing
  // in the filter still hides rows but does not enable the list again.
  tree_->setEnabled(attached_ || tree_->topLevelItemCount() == 0);
  const QString text = filter_->text().trimmed();
  const auto matches = [&text](const QTreeWidgetItem* item) {
    return text.isEmpty() || item->text(kName).contains(text, Qt::CaseInsensitive);
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tree_->topLevelItem(i);
    const bool arrayMatches = matches(top);
    bool anyElement = false;
    // No other value begins with a bracket: a string holding "[a]" is shown with its quote first.
    // Members of a plain colour or image are not filtered.
    const bool isArray = top->text(kValue).startsWith(QLatin1Char('['));
    for (int j = 0; isArray && j < top->childCount(); ++j) {
      QTreeWidgetItem* element = top->child(j);
      // A match on the array's own name shows all its elements; otherwise "[3]" leaves just the
      // elements whose names contain it, under their array.
      const bool shown = arrayMatches || matches(element);
      element->setHidden(!shown);
      anyElement = anyElement || shown;
    }
    top->setHidden(!(arrayMatches || anyElement));
  }
}

// The image's own preview window, made as PREVIEW makes it when it has none.
void VariablesPane::OpenPreview(QTreeWidgetItem* item) {
  // This test has to come before the stored address is used, since the node may no longer exist
  // once the run has gone on.
  if (!attached_) return;
  const QVariant data = item->data(kName, kNodeRole);
  if (!data.isValid()) return;
  const auto* node = reinterpret_cast<const NamedNode*>(data.value<quintptr>());
  const ImageRecord& image = ImageOf(node);
  const BitmapInfoHeader* header = HeaderOf(image);
  if (!header || !image.memory) return;
  ImageBlock* block = image.memory;
  const QPoint at = mapToGlobal(QPoint(0, 0));
  // The window returned is kept in the image's block and handed back on the next call. A 640 by
  // 480 image asks for 648 by 506; larger ones stop at 1280 by 1024. The height may be negative in
  // the header, hence its absolute value.
  block->preview = CurrentPlatform().ShowPreview(
      block->preview, image, node->name, at.x(), at.y(), std::min(header->biWidth + 8, 1280),
      std::min(std::abs(header->biHeight) + 26, 1024));
}

}  // namespace ombrix
