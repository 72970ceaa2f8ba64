#pragma once
// The "Create Text" dialog the text creation tool shows: font, size, extrusion,
// quality, style and the text itself, with a preview of the text in the
// chosen face. OK stores the choices as the last text font and returns the
// font description.

#include <QDialog>
#include <QImage>

#include "geometry/Primitives.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brixa {

class TfrmCreateText : public QDialog {
  Q_OBJECT

 public:
  // Size of the preview font and of the measuring font.
  static constexpr int PreviewFontSize = 32;

  // lastFont: the last confirmed choices; restored when it names a font,
  // overwritten on OK.
  explicit TfrmCreateText(TFontInfo& lastFont, QWidget* parent = nullptr);
  ~TfrmCreateText() override;

  // The choices as a font description: face, width, height, extrusion (0
  // when the field holds no number), style bits (1 bold, 2 italic), quality.
  TFontInfo FontDescription() const;
  QString Text() const;

  QComboBox* FontList() const { return font_; }
  QLineEdit* WidthEdit() const { return width_; }
  QLineEdit* HeightEdit() const { return height_; }
  QCheckBox* LockAspectRatio() const { return lock_; }
  QLineEdit* ExtrusionEdit() const { return extrusion_; }
  QCheckBox* Render3D() const { return render3d_; }
  QComboBox* QualityList() const { return quality_; }
  QCheckBox* Bold() const { return bold_; }
  QCheckBox* Italic() const { return italic_; }
  QLineEdit* TextEdit() const { return text_; }
  QPushButton* OkButton() const { return ok_; }
  // The width : height ratio of the last preview redraw (0 when the height is 0).
  double Ratio() const { return ratio_; }
  // The preview bitmap (the text in the chosen face at the preview size).
  const QImage& PreviewImage() const { return previewImage_; }

  // The font families offered: every scalable family once (a name equal,
  // ignoring case, to the previous one is skipped), sorted.
  static QStringList FontFamilies();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFont PreviewFont() const;
  void TextChanged();
  void WidthEdited();
  void HeightEdited();
  void ExtrusionLeft();
  void Render3DToggled(bool on);
  void RedrawPreview();
  void Accept();

  TFontInfo& lastFont_;
  QComboBox* font_;
  QLineEdit* width_;
  QLineEdit* height_;
  QCheckBox* lock_;
  QLineEdit* extrusion_;
  QCheckBox* render3d_;
  QComboBox* quality_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QLineEdit* text_;
  QLabel* preview_;
  QPushButton* ok_;
  double ratio_ = 0;
  QImage previewImage_;
};

// Installs the dialog into the text creation tool: every text creation shows
// it modally over parent. The last choices are kept in lastFont (the creation
// settings' LastTextFont) when given, else in a font of the dialog's own.
void InstallTextDialog(QWidget* parent, TFontInfo* lastFont = nullptr);

}  // namespace brixa
