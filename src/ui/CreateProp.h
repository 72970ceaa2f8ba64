#pragma once
// The creation property panels of the Create/Edit window: one panel per kind
// of object the creation tree offers, each mirroring the creation settings it
// edits (Settings->Creation). A panel reads the settings into its controls
// when it is created and writes a setting back on every change of a control.
//
// A number field is an edit box with a spinner beside it showing the same
// value. The rules of each field (ApplyCreationField) run once per change:
// writing a raised value back into the edit box, the spinner or the partner
// field is done with that control's signals blocked, so the two never feed
// each other.

#include <QWidget>
#include <functional>
#include <span>
#include <vector>

#include "editing/CreationPanelRules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace brixa {

struct TEditorContext;

// Messages of the Create/Edit window and its panels (errors of number fields,
// the disabled "Path" item). Tests set it to collect the texts instead of
// showing message boxes; empty shows a warning box.
extern std::function<void(const QString& text)> CreateEditMessageHook;
void ShowCreateEditMessage(QWidget* parent, const QString& text);

// An arrows-only spinner bound to an edit box: its position stays in
// [Minimum, Maximum]; the arrows step it by one and report the new position.
class TUpDown : public QWidget {
  Q_OBJECT

 public:
  TUpDown(int minimum, int maximum, QWidget* parent = nullptr);
  int Position() const { return position_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  // Moves without reporting (clamped to the range).
  void SetPosition(int position);
  // Moves by delta like an arrow click; reports when the position changed.
  void StepBy(int delta);
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 signals:
  void PositionChanged(int position);

 private:
  int minimum_, maximum_, position_;
  QToolButton* up_;
  QToolButton* down_;
};

// The common part of every creation panel: the bold title and the field
// machinery.
class TfraCreatePropDefault : public QWidget {
  Q_OBJECT

 public:
  TfraCreatePropDefault(TEditorContext& context, TCreatePanelKind kind, QWidget* parent = nullptr);
  ~TfraCreatePropDefault() override;
  TCreatePanelKind Kind() const { return kind_; }
  QString Title() const;

  // A number field of the panel.
  struct TNumberField {
    TCreationFieldRule Rule;
    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
    TUpDown* Spinner = nullptr;  // null for fields without one
  };
  const std::vector<TNumberField>& Fields() const { return fields_; }
  // The field editing a setting, or nullptr.
  const TNumberField* Field(TCreationField field) const;
  // Every field shows its setting again (signals blocked).
  void RefreshFields();

 protected:
  TCreationSettings& Creation() const;
  QVBoxLayout* Body() const { return body_; }
  // Adds the fields of a table to the panel body (or to the given layout).
  void AddFields(std::span<const TCreationFieldRule> rules, QVBoxLayout* into = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TEditorContext& context_;

 private:
  void FieldEdited(std::size_t index, const QString& text);
  void SpinnerMoved(std::size_t index, int position);
  void ShowSetting(const TNumberField& field);

  TCreatePanelKind kind_;
  QLabel* title_;
  QVBoxLayout* body_;
  std::vector<TNumberField> fields_;
};

class TfraCreatePropGrid : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropGrid(TEditorContext& context, QWidget* parent = nullptr);
};

class TfraCreatePropRectangle : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropRectangle(TEditorContext& context, QWidget* parent = nullptr);
  QCheckBox* DoubleSided() const { return doubleSided_; }

 private:
  QCheckBox* doubleSided_;
};

class TfraCreatePropCube : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropCube(TEditorContext& context, QWidget* parent = nullptr);
};

class TfraCreatePropEllipse : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropEllipse(TEditorContext& context, QWidget* parent = nullptr);
};

class TfraCreatePropPyramid : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropPyramid(TEditorContext& context, QWidget* parent = nullptr);
};

class TfraCreatePropCylinder : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropCylinder(TEditorContext& context, QWidget* parent = nullptr);
};

class TfraCreatePropPolyline : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropPolyline(TEditorContext& context, QWidget* parent = nullptr);
  // "Triangulate polyline", "Convexionate polyline", "Do not divide polyline".
  QRadioButton* Choice(int type) const { return choices_[type]; }

 private:
  QRadioButton* choices_[3];
};

class TfraCreatePropSphere : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropSphere(TEditorContext& context, QWidget* parent = nullptr);
  QRadioButton* SphereChoice() const { return sphere_; }
  QRadioButton* GeosphereChoice() const { return geosphere_; }
  QGroupBox* SegmentsGroup() const { return segmentsGroup_; }
  QComboBox* GeoChoice() const { return geoChoice_; }

 private:
  void KindChosen();

  QRadioButton* sphere_;
  QRadioButton* geosphere_;
  QGroupBox* segmentsGroup_;
  QComboBox* geoChoice_;
};

class TfraCreatePropTorus : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropTorus(TEditorContext& context, QWidget* parent = nullptr);
};

class TfraCreatePropNone : public TfraCreatePropDefault {
  Q_OBJECT
 public:
  explicit TfraCreatePropNone(TEditorContext& context, QWidget* parent = nullptr);
};

// The panel of a kind (the animation panel is not built yet: None's panel).
TfraCreatePropDefault* CreatePropertyPanel(TCreatePanelKind kind, TEditorContext& context, QWidget* parent);

}  // namespace brixa
