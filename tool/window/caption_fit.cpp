#include "caption_fit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <algorithm>

namespace {

// Narrower than this a caption shows too little to be told from the others.
constexpr int kNarrowest = 24;
// Marks a drop-down box whose items are cut short.
constexpr const char* kCut = "captionCut";

QString textOf(const QWidget* w) {
  if (const auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  return {};
}

void setTextOf(QWidget* w, const QString& text) {
  if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  }
}

int textWidth(const QWidget* w, const QString& text) {
  return w->fontMetrics().horizontalAdvance(text);
}

int widestItem(const QComboBox* list) {
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(widest, textWidth(list, list->itemText(i)));
  return widest;
}

}  // namespace

CaptionFit::CaptionFit(QWidget* root) : root_(root) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* pages = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < pages->count(); ++i) {
        tabs_.push_back({pages, i, pages->tabText(i)});
        widest_ = std::max(widest_, textWidth(pages, pages->tabText(i)));
      }
      continue;
    }
    if (auto* list = qobject_cast<QComboBox*>(w)) {
      if (list->isEditable()) continue;
      lists_.emplace_back(list);
      QObject::connect(list, &QComboBox::currentTextChanged, list, [list](const QString& text) {
        if (list->property(kCut).toBool()) list->setToolTip(text);
      });
      widest_ = std::max(widest_, widestItem(list));
      continue;
    }
    const QString text = textOf(w);
    // Labels that show a picture or rich text are not captions of the language file.
    if (text.isEmpty() || Qt::mightBeRichText(text)) continue;
    captions_.push_back({w, text, w->toolTip(), w->accessibleName()});
    widest_ = std::max(widest_, textWidth(w, text));
  }
}

void CaptionFit::fit(const std::function<bool()>& fits) {
  cutTo(0);
  if (fits()) return;
  // The widest width that fits, by halving: narrower captions never need more room.
  int good = 0;
  int lo = kNarrowest;
  int hi = widest_;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    cutTo(mid);
    if (fits()) {
      good = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  cutTo(good > 0 ? good : kNarrowest);
}

void CaptionFit::cutTo(int width) {
  width_ = width;
  for (const Caption& c : captions_) {
    if (!c.control) continue;
    const bool cut = width > 0 && textWidth(c.control, c.text) > width;
    setTextOf(c.control,
              cut ? c.control->fontMetrics().elidedText(c.text, Qt::ElideRight, width) : c.text);
    c.control->setToolTip(cut ? c.text : c.tip);
    // Assistive technology reads the whole caption.
    c.control->setAccessibleName(cut ? c.text : c.name);
  }
  // A page's tab as any caption: its tool tip holds it whole; tabs that still do not fit
  // scroll.
  for (const Tab& t : tabs_) {
    if (!t.pages) continue;
    const bool cut = width > 0 && textWidth(t.pages, t.text) > width;
    t.pages->setTabText(
        t.index, cut ? t.pages->fontMetrics().elidedText(t.text, Qt::ElideRight, width) : t.text);
  }
  for (const QPointer<QComboBox>& list : lists_) {
    if (list) cutList(list, width);
  }
  relayout(root_);
}

// A drop-down box is as wide as its widest item unless told otherwise; cut, it is as wide as
// `width` and the style draws its item cut short, with the whole item in the tool tip.
void CaptionFit::cutList(QComboBox* list, int width) {
  const bool cut = width > 0 && widestItem(list) > width;
  list->setProperty(kCut, cut);
  if (!cut) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    list->setMinimumContentsLength(0);
    list->setToolTip(QString());
    return;
  }
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(
      std::max(1, width / std::max(1, list->fontMetrics().averageCharWidth())));
  list->setToolTip(list->currentText());
}

void CaptionFit::relayout(QWidget* root) {
  if (root == nullptr) return;
  for (QWidget* w : root->findChildren<QWidget*>()) w->updateGeometry();
  for (QLayout* l : root->findChildren<QLayout*>()) l->invalidate();
  if (root->layout()) root->layout()->invalidate();
}
