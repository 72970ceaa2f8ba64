/*
 * Builds the two-by-two grid of views in nested splitters and tracks which view is active by
 * filtering each view's events. The broadcasts loop over the four views in the fixed order top,
 * front, side, perspective. SetActiveView is the one place the active view changes, so
 * OnActiveViewChanged fires only on a real change to a view of this layout.
 */
#include "ui/ViewLayout.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/View2d.h"
#include "ui/View3d.h"

namespace brixa {

TViewLayout::TViewLayout(TEditorContext& context, QWidget* parent) : QWidget(parent), FContext(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* rows = new QSplitter(Qt::Vertical, this);
  auto* upper = new QSplitter(Qt::Horizontal, rows);
  auto* lower = new QSplitter(Qt::Horizontal, rows);
  FTop = new TfrmTop(context, upper);
  FFront = new TfrmFront(context, upper);
  FSide = new TfrmSide(context, lower);
  FPerspective = new Tfrm3d(context, lower);
  upper->addWidget(FTop);
  upper->addWidget(FFront);
  lower->addWidget(FSide);
  lower->addWidget(FPerspective);
  rows->addWidget(upper);
  rows->addWidget(lower);
  layout->addWidget(rows);
  FViews = {FTop, FFront, FSide, FPerspective};
  // The filter sees focus and press events before the view handles them, so a click makes a view
  // active even when the view itself consumes the press.
  for (TfrmViewPort* view : FViews) view->installEventFilter(this);
  FActive = FPerspective;
}

TViewLayout::~TViewLayout() {
  // Removing the filters stops the child views, which live until QWidget deletes its children
  // after this body, from calling eventFilter on a layout that is partly destroyed.
  for (TfrmViewPort* view : FViews) view->removeEventFilter(this);
}

void TViewLayout::SetActiveView(TfrmViewPort* view) {
  if (!view || view == FActive || std::find(FViews.begin(), FViews.end(), view) == FViews.end()) return;
  FActive = view;
  if (OnActiveViewChanged) OnActiveViewChanged(view);
}

bool TViewLayout::eventFilter(QObject* watched, QEvent* event) {
  // qobject_cast gives null for anything that is not a TfrmViewPort, and SetActiveView ignores
  // null. Returning the base result lets the view still receive the event.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
    SetActiveView(qobject_cast<TfrmViewPort*>(watched));
  return QWidget::eventFilter(watched, event);
}

void TViewLayout::RedrawAll() {
  for (TfrmViewPort* view : FViews) view->RequestRedraw();
}

void TViewLayout::ResetAllCameras() {
  for (TfrmViewPort* view : FViews) view->ResetCamera();
}

void TViewLayout::FocusAll(const std::vector<TBasePrimitive*>& objects) {
  for (TfrmViewPort* view : FViews) view->FocusOn(objects);
}

}  // namespace brixa
