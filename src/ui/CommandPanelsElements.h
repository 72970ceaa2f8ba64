#pragma once
// Property panels of the element commands shown under the toolbox: move,
// rotate and texture-coordinate scale with typed values and an "Apply"
// button, the extrude switches the viewport drag reads, and the one-shot
// split, flip, triangulate and inset commands.
//
// A panel reads its fields from the settings when it is created and writes a
// setting back on every change. Its buttons hand the command's tool code and a
// parameter list to the scene's executer (the panel changes no geometry of
// its own), then ask the views to refresh.

#include <QWidget>
#include <array>
#include <functional>

#include "ui/CommandPanels.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brixa {

struct TEditorContext;


// Moves by the typed X, Y, Z: relative (the field values added) or absolute
// (the selection placed at them) for objects and vertices; edges move relative.
class TfraCommandPropMove : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropMove(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* Field(int axis) const { return fields_[static_cast<std::size_t>(axis)]; }
  QRadioButton* Relative() const { return relative_; }
  QRadioButton* Absolute() const { return absolute_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  std::array<QLineEdit*, 3> fields_{};
  QRadioButton* relative_;
  QRadioButton* absolute_;
  QPushButton* apply_;
};

// Moves the selected polygons by X, Y, Z ("Move relative") or along their
// normals by X ("Move by face Normal").
class TfraCommandPropMovePolygon : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropMovePolygon(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* Field(int axis) const { return fields_[static_cast<std::size_t>(axis)]; }
  QRadioButton* Relative() const { return relative_; }
  QRadioButton* ByNormal() const { return byNormal_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  std::array<QLineEdit*, 3> fields_{};
  QRadioButton* relative_;
  QRadioButton* byNormal_;
  QPushButton* apply_;
};

// Moves the texture coordinates of the selected faces by U and V, counted in
// texels of the face's texture or in texture units.
class TfraCommandPropMoveUV : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropMoveUV(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* U() const { return u_; }
  QLineEdit* V() const { return v_; }
  QRadioButton* Texels() const { return texels_; }
  QRadioButton* Units() const { return units_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  QLineEdit* u_;
  QLineEdit* v_;
  QRadioButton* texels_;
  QRadioButton* units_;
  QPushButton* apply_;
};

// Rotates by the typed X, Y, Z angles in degrees; "Individual rotation:"
// turns every object about its own centre.
class TfraCommandPropRotate : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropRotate(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* Field(int axis) const { return fields_[static_cast<std::size_t>(axis)]; }
  QCheckBox* Individual() const { return individual_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  std::array<QLineEdit*, 3> fields_{};
  QCheckBox* individual_;
  QPushButton* apply_;
};

// Rotates texture coordinates by "Angle:" ("Apply") or by one of the fixed
// angles -90, -45, 45, 90, 180 (one button each).
class TfraCommandPropRotateUV : public TfraCommandPanel {
  Q_OBJECT

 public:
  static constexpr std::array<int, 5> FixedAngles{-90, -45, 45, 90, 180};
  TfraCommandPropRotateUV(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* Angle() const { return angle_; }
  QPushButton* Apply() const { return apply_; }
  // The button of FixedAngles[index].
  QPushButton* FixedAngle(int index) const { return fixed_[static_cast<std::size_t>(index)]; }

 private:
  void Run(double degrees);
  QLineEdit* angle_;
  QPushButton* apply_;
  std::array<QPushButton*, 5> fixed_{};
};

// Scales texture coordinates by the U and V percentages.
class TfraCommandPropScaleUV : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropScaleUV(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* U() const { return u_; }
  QLineEdit* V() const { return v_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  QLineEdit* u_;
  QLineEdit* v_;
  QPushButton* apply_;
};

// The switches of a polygon extrusion, read by the viewport drag.
class TfraCommandPropExtrude : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropExtrude(TEditorContext& context, QWidget* parent = nullptr);
  QCheckBox* KeepOriginal() const { return keep_; }
  QCheckBox* FlipOriginal() const { return flip_; }
  QCheckBox* ByRegion() const { return byRegion_; }

 private:
  QCheckBox* keep_;
  QCheckBox* flip_;
  QCheckBox* byRegion_;
};

// The switch of an edge extrusion, read by the viewport drag.
class TfraCommandPropExtrudeEdge : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropExtrudeEdge(TEditorContext& context, QWidget* parent = nullptr);
  QCheckBox* DoubleSided() const { return doubleSided_; }

 private:
  QCheckBox* doubleSided_;
};

// Splits every selected edge into "Number of splits" pieces.
class TfraCommandPropSplitEdge : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropSplitEdge(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* Splits() const { return splits_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  QLineEdit* splits_;
  QPushButton* apply_;
};

// Flips the selected polygons or every polygon of the selected objects
// (in face mode their texture coordinates).
class TfraCommandPropFlip : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropFlip(TEditorContext& context, QWidget* parent = nullptr);
  QRadioButton* SelectedPolygons() const { return selected_; }
  QRadioButton* AllPolygons() const { return all_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  QRadioButton* selected_;
  QRadioButton* all_;
  QPushButton* apply_;
};

// Splits polygons into triangles around their centroid or by cutting ears,
// the selected ones or all of the selected objects.
class TfraCommandPropTriangulate : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropTriangulate(TEditorContext& context, QWidget* parent = nullptr);
  QRadioButton* Centroid() const { return centroid_; }
  QRadioButton* Ears() const { return ears_; }
  QCheckBox* SelectionOnly() const { return selectionOnly_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  QRadioButton* centroid_;
  QRadioButton* ears_;
  QCheckBox* selectionOnly_;
  QPushButton* apply_;
};

// Insets the selected polygons "Recursive calls" times, each inner polygon
// scaled to "Scale percentage".
class TfraCommandPropInset : public TfraCommandPanel {
  Q_OBJECT

 public:
  TfraCommandPropInset(TEditorContext& context, QWidget* parent = nullptr);
  QLineEdit* RecursiveCalls() const { return recursive_; }
  QLineEdit* Percentage() const { return percentage_; }
  QPushButton* Apply() const { return apply_; }

 private:
  void Run();
  QLineEdit* recursive_;
  QLineEdit* percentage_;
  QPushButton* apply_;
};

}  // namespace brixa
