#pragma once
// Property panels of the object and mesh commands shown under the toolbox.
// Each reads its options from the settings when it is made and writes them
// back as they change; the panels with buttons hand a tool code and its
// parameters to the scene's executer and redraw the views afterwards.

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/CommandPanels.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace brixa {

class TParamList;

class TfraCommandPropMirror : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropMirror(TEditorContext& context, QWidget* parent = nullptr);
  // Mirrors the selected objects across axis 0 x, 1 y, 2 z.
  QPushButton* Axis(int axis) const { return axes_[static_cast<std::size_t>(axis)]; }

 private:
  std::array<QPushButton*, 3> axes_{};
};

class TfraCommandPropHollow : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropHollow(TEditorContext& context, QWidget* parent = nullptr);
  QRadioButton* Segmented() const { return segmented_; }
  QRadioButton* Merged() const { return merged_; }
  QSpinBox* Depth() const { return depth_; }
  QSpinBox* Percentage() const { return percentage_; }
  QPushButton* Apply() const { return apply_; }

 private:
  QRadioButton* segmented_;
  QRadioButton* merged_;
  QSpinBox* depth_;
  QSpinBox* percentage_;
  QPushButton* apply_;
};

class TfraCommandPropWeld : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropWeld(TEditorContext& context, QWidget* parent = nullptr);
  QDoubleSpinBox* Distance() const { return distance_; }
  QCheckBox* TargetWeld() const { return target_; }
  QPushButton* Weld() const { return weld_; }

 private:
  QDoubleSpinBox* distance_;
  QCheckBox* target_;
  QPushButton* weld_;
};

class TfraCommandPropSnap : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropSnap(TEditorContext& context, QWidget* parent = nullptr);
  // Every object of the scene, after a confirmation.
  QPushButton* Scene() const { return scene_; }
  QPushButton* Selection() const { return selection_; }

 private:
  void Snap(bool wholeScene);
  QPushButton* scene_;
  QPushButton* selection_;
};

class TfraCommandPropAlign : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropAlign(TEditorContext& context, QWidget* parent = nullptr);
  QRadioButton* Centers() const { return centers_; }
  QRadioButton* SpaceEqually() const { return space_; }
  QPushButton* Axis(int axis) const { return axes_[static_cast<std::size_t>(axis)]; }

 private:
  QRadioButton* centers_;
  QRadioButton* space_;
  std::array<QPushButton*, 3> axes_{};
};

class TfraCommandPropLathe : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropLathe(TEditorContext& context, QWidget* parent = nullptr);
  QSpinBox* Segments() const { return segments_; }
  QSpinBox* Degrees() const { return degrees_; }
  QPushButton* Apply() const { return apply_; }

 private:
  QSpinBox* segments_;
  QSpinBox* degrees_;
  QPushButton* apply_;
};

class TfraCommandPropGenerateUV : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropGenerateUV(TEditorContext& context, QWidget* parent = nullptr);
  // "Fit texture size to face"; kept for the program run.
  QCheckBox* Fit() const { return fit_; }
  QPushButton* Apply() const { return apply_; }

 private:
  QCheckBox* fit_;
  QPushButton* apply_;
};

class TfraCommandPropExtract : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropExtract(TEditorContext& context, QWidget* parent = nullptr);
  QCheckBox* RemoveOriginal() const { return remove_; }
  QPushButton* Apply() const { return apply_; }

 private:
  QCheckBox* remove_;
  QPushButton* apply_;
};

class TfraCommandPropAverage : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropAverage(TEditorContext& context, QWidget* parent = nullptr);
  // Only the two axes the active 2D view shows, or all three.
  QRadioButton* ViewOnly() const { return viewOnly_; }
  QRadioButton* AllDimensions() const { return all_; }
  QPushButton* Apply() const { return apply_; }

 private:
  QRadioButton* viewOnly_;
  QRadioButton* all_;
  QPushButton* apply_;
};

// Bevel has no options: the drag in a view sets the amount. The panel only
// says so.
class TfraCommandPropBevel : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropBevel(TEditorContext& context, QWidget* parent = nullptr);
};

class TfraCommandPropMagnet : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropMagnet(TEditorContext& context, QWidget* parent = nullptr);
  // Hill, Smooth, Sharp, Linear (falloff types 0 to 3), one checked.
  QPushButton* Type(int type) const { return types_[static_cast<std::size_t>(type)]; }
  QSpinBox* Range() const { return range_; }

 private:
  std::array<QPushButton*, 4> types_{};
  QSpinBox* range_;
};

class TfraCommandPropInsert : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropInsert(TEditorContext& context, QWidget* parent = nullptr);
  // Joins each inserted vertex to the previous one.
  QCheckBox* AutoConnect() const { return connect_; }

 private:
  QCheckBox* connect_;
};

}  // namespace brixa
