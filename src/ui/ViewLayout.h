#pragma once
// The default view layout: the top, front, side and perspective views tiled
// two by two (top and front above, side and perspective below) in splitters
// the user can drag. The layout tracks which view is active: the last one
// that got the focus or a mouse press (the views themselves tell the main
// window through the editor context's ViewActivated request).

#include <QWidget>

#include <functional>
#include <vector>

#include "ui/EditorContext.h"

class QSplitter;

namespace brixa {

class TBasePrimitive;
class TfrmViewPort;
class TfrmTop;
class TfrmFront;
class TfrmSide;
class Tfrm3d;

class TViewLayout : public QWidget {
  Q_OBJECT

 public:
  explicit TViewLayout(TEditorContext& context, QWidget* parent = nullptr);
  ~TViewLayout() override;

  // The four views in the order top, front, side, perspective.
  const std::vector<TfrmViewPort*>& Views() const { return FViews; }
  // The active view; the perspective view until another is activated.
  TfrmViewPort* ActiveView() const { return FActive; }
  Tfrm3d* PerspectiveView() const { return FPerspective; }
  TfrmTop* TopView() const { return FTop; }
  TfrmFront* FrontView() const { return FFront; }
  TfrmSide* SideView() const { return FSide; }
  // Makes view (one of Views()) the active one; others are ignored.
  void SetActiveView(TfrmViewPort* view);
  // Called after the active view changed.
  std::function<void(TfrmViewPort*)> OnActiveViewChanged;

  // Broadcasts to every view.
  void RedrawAll();
  void ResetAllCameras();
  void FocusAll(const std::vector<TBasePrimitive*>& objects);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TEditorContext& FContext;
  std::vector<TfrmViewPort*> FViews;
  TfrmTop* FTop = nullptr;
  TfrmFront* FFront = nullptr;
  TfrmSide* FSide = nullptr;
  Tfrm3d* FPerspective = nullptr;
  TfrmViewPort* FActive = nullptr;
};

}  // namespace brixa
